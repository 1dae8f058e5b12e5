#include "shell/file_messages.h"

#include <gtest/gtest.h>

namespace {

TEST(FileFailureText, NamesTheFileBeforeTheMessage) {
  const struct {
    const char* file;
    const char* folder;
    const char* shown;
  } rows[] = {
      {"/home/u/art/logo.lumx", "", "logo.lumx: Invalid File"},
      // Inside the chosen folder the path below it tells apart files of the same name.
      {"/out/set/hicolor/16x16/apps/a.png", "/out/set", "hicolor/16x16/apps/a.png: Invalid File"},
      {"/out/set/hicolor", "/out/set/", "hicolor: Invalid File"},
      // The folder itself, or a file outside it, is named by its own name.
      {"/out/set", "/out/set", "set: Invalid File"},
      {"/elsewhere/app.ico", "/out/set", "app.ico: Invalid File"},
      {"/out/settings/app.ico", "/out/set", "app.ico: Invalid File"},
      // Work on bytes concerns no file: the message alone.
      {"", "/out/set", "Invalid File"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    const FileResult failure =
        FileResult::Failure(QString::fromUtf8(row.file), QStringLiteral("Invalid File"));
    EXPECT_EQ(FileFailureText(failure, QString::fromUtf8(row.folder)),
              QString::fromUtf8(row.shown));
  }
}

}  // namespace
