/*
 * Both functions return string macros that the build must define.
 */
#include "test_paths.h"

namespace dd::test {

const char* SourceDir() {
    return DD_SOURCE_DIR;
}

const char* GameBinary() {
    return DD_DIGITDASH;
}

}  // namespace dd::test
