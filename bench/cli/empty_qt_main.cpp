// The reference for start-up cost: a Qt program that starts its application object and ends.
// Built twice: with Qt Core alone, and with Qt Gui loaded as well (what the command line's engine
// links), which is the floor of its start-up time and peak memory.
#include <QCoreApplication>
#ifdef GLYPH_WITH_GUI
#include <QImage>
#endif

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
#ifdef GLYPH_WITH_GUI
  // One call into Qt Gui, so the library is really loaded and initialised.
  return QImage().isNull() ? 0 : 1;
#else
  return 0;
#endif
}
