/*
 * Sends each currency transaction to analytics with a pending copy in the store as a safety net.
 * RecordTransaction writes the copy, commits it, sends the event and drops the copy.
 * SendPendingTransaction picks up a copy left behind and compares it with the newest transaction
 * in the event file to decide whether it still has to be sent.
 */
#include "game/core/transactions.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/services/analytics.h"
#include "engine/services/service_log.h"
#include "engine/store/store.h"
#include "game/core/keys.h"

namespace Halvex::Core {

namespace {

using json = nlohmann::json;

// The fields of a transaction event, as the pending key keeps them and the event file shows them.
json Fields(std::string_view currency, int level, int amount, int balance, std::string_view source) {
    return json{{"currency", currency},
                {"level", level},
                {"amount", amount},
                {"balance", balance},
                {"source", source}};
}

// Compares only the keys of fields, so the service and type members of a logged event do not
// matter. The contains test must come first: reading a missing key from a const json object is
// undefined.
bool SameFields(const json& event, const json& fields) {
    for (const auto& [key, value] : fields.items()) {
        if (!event.contains(key) || event[key] != value) return false;
    }
    return true;
}

// Whether the last transaction in the event file is this one.
bool FileEndsWith(const json& fields) {
    const std::vector<std::string> lines = engine::ServiceLog::FileTail();
    // Read from the newest line back, and the first transaction met decides. A line that does not
    // parse, such as one cut short, yields a discarded value instead of an exception and is
    // skipped.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const json event = json::parse(*it, nullptr, false);
        if (!event.is_object() || event.value("service", "") != "analytics" ||
            event.value("type", "") != "transaction")
            continue;
        return SameFields(event, fields);
    }
    return false;
}

}  // namespace

void RecordTransaction(std::string_view currency, int level, int amount, int balance,
                       std::string_view source) {
    engine::Store& store = engine::Store::Current();
    store.SetString(Keys::PendingTransaction, Fields(currency, level, amount, balance, source).dump());
    // This commit has to come before the send; otherwise a kill just after the send could leave an
    // event whose payment never reached the disk.
    store.EndFrame();
    engine::Analytics::Transaction(currency, level, amount, balance, source);
    store.DeleteKey(Keys::PendingTransaction);
}

void SendPendingTransaction() {
    engine::Store& store = engine::Store::Current();
    if (!store.HasKey(Keys::PendingTransaction)) return;
    const json fields = json::parse(store.GetString(Keys::PendingTransaction), nullptr, false);
    // Removed whatever the checks below decide, so a damaged entry is not examined again at every
    // start.
    store.DeleteKey(Keys::PendingTransaction);
    // The types are checked here because the get calls below throw on a mismatch.
    const bool whole = fields.is_object() && fields.contains("currency") && fields["currency"].is_string() &&
                       fields.contains("source") && fields["source"].is_string() &&
                       fields.contains("level") && fields["level"].is_number_integer() &&
                       fields.contains("amount") && fields["amount"].is_number_integer() &&
                       fields.contains("balance") && fields["balance"].is_number_integer();
    if (!whole || FileEndsWith(fields)) return;
    engine::Analytics::Transaction(fields["currency"].get<std::string>(), fields["level"].get<int>(),
                                   fields["amount"].get<int>(), fields["balance"].get<int>(),
                                   fields["source"].get<std::string>());
}

}  // namespace Halvex::Core
