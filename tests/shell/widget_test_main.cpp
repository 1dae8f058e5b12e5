// Widget tests run on the offscreen platform with the program's font substitutions.
#include <gtest/gtest.h>

#include <QApplication>

#include "imaging/font_fallback.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InstallFontFallbacks();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
