// Widget tests run on the offscreen platform with the program's font substitutions and decoder
// limit.
#include <gtest/gtest.h>

#include <QApplication>

#include "files/png_codec.h"
#include "imaging/font_fallback.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InstallFontFallbacks();
  InstallDecoderAllocationLimit();  // as the program does at start
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
