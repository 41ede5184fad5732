// The one exception type of the writer library: a document that cannot be
// written as asked (a value out of range, a header that overflows its block).
#ifndef OWWRITE_ERROR_H
#define OWWRITE_ERROR_H

#include <stdexcept>

namespace owwrite {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace owwrite

#endif  // OWWRITE_ERROR_H
