// Documents the host kit tests decode, made with the project's writer.
#ifndef HOSTKIT_TESTS_SUPPORT_TEST_DOCUMENTS_H
#define HOSTKIT_TESTS_SUPPORT_TEST_DOCUMENTS_H

#include <string>

#include "owhost/module.h"

namespace hostkit_test {

// The filter module of this build, loaded once per test program.
const owhost::Module& TestModule();

// Header and footer (a region around the footer), several paragraphs and
// line ends, a tab, an attribute, a font change and a ruler in mid-text.
std::string SampleDocument();
// The same body without its final block end: the data runs out.
std::string TruncatedDocument();

}  // namespace hostkit_test

#endif  // HOSTKIT_TESTS_SUPPORT_TEST_DOCUMENTS_H
