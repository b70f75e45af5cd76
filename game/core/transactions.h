// transactions: the currency transactions sent to analytics ("money" claims and purchases), one
// event for each payment actually stored, never two, even when the game is killed at any moment.
//
// RecordTransaction is called right after the payment's store writes (money, the claim's key). It
// writes the event's fields to Keys::PendingTransaction and commits the store at once, so the
// payment and its event-to-send are on disk together; then it sends the event and removes the
// key. A game killed between the commit and the send (or before the removal reached the disk)
// finds the key at its next start: SendPendingTransaction sends the event unless the event file
// already ends with it (its last transaction has the same fields), and removes the key.
#pragma once

#include <string_view>

namespace Halvex::Core {

void RecordTransaction(std::string_view currency, int level, int amount, int balance,
                       std::string_view source);

// At a start, before anything pays: sends the event of a payment a killed game stored but may
// not have sent.
void SendPendingTransaction();

}  // namespace Halvex::Core
