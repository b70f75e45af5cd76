// Where the tests find the source tree and the game's binary. Only test_paths.cpp is compiled with
// the two paths, so the other test files do not depend on where the tree is checked out (and the
// compiler cache serves them to every checkout).
#pragma once

namespace dd::test {

const char* SourceDir();
const char* GameBinary();

}  // namespace dd::test
