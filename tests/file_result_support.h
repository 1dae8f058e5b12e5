/*
 * Gives Google Test readable output for FileResult values: PrintTo prints success or the failing
 * file and message, and Succeeded turns a result, or the status inside a FileResultOr, into an
 * assertion result carrying that same text.
 */
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "files/file_result.h"

// Lets an assertion on a file result say which file failed and why.
inline void PrintTo(const FileResult& r, std::ostream* os) {
  if (r.Ok()) {
    *os << "success";
  } else {
    *os << "failure of \"" << r.File().toStdString() << "\": " << r.Message().toStdString();
  }
}

inline ::testing::AssertionResult Succeeded(const FileResult& r) {
  if (r.Ok()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << r.File().toStdString() << ": "
                                       << r.Message().toStdString();
}

template <typename T>
::testing::AssertionResult Succeeded(const FileResultOr<T>& r) {
  return Succeeded(r.Status());
}
