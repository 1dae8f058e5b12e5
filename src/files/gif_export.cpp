/*
 * Turns an ARGB page into GIF bytes in three stages. AlphaToKeyImage or DropAlpha flattens it to
 * 24-bit colour; PaletteImageGIF reduces that to 256 colours with an octree and can mark a
 * near-black entry transparent; EncodeGif writes the indexed image through giflib into memory.
 * Transparency relies on the first two stages agreeing: see-through pixels become pure black, real
 * near-black pixels are lifted off it, and the first palette entry below 5 in every channel
 * becomes the key. DemoGIFimage runs the same reduction for an on-screen preview.
 */
#include "files/gif_export.h"

#include <gif_lib.h>

#include <algorithm>
#include <vector>

#include "files/octree_palette.h"

QImage AlphaToKeyImage(const QImage& argb, uint8_t threshold) {
  const QImage src = argb.format() == QImage::Format_ARGB32
                         ? argb
                         : argb.convertToFormat(QImage::Format_ARGB32);
  QImage key(src.width(), src.height(), QImage::Format_BGR888);
  if (key.isNull()) return key;
  for (int y = 0; y < src.height(); ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
    uint8_t* out = key.scanLine(y);
    for (int x = 0; x < src.width(); ++x, out += 3) {
      const uint32_t p = in[x];
      uint8_t b = uint8_t(p), g = uint8_t(p >> 8), r = uint8_t(p >> 16);
      // With threshold 128, a pixel of alpha 127 becomes black (the key) and one of alpha 128
      // keeps its colour.
      if ((p >> 24) < threshold) {
        b = g = r = 0;
      } else if (r < 10 && g < 10 && b < 10) {
        b = g = r = 5;  // never confused with the key
      }
      out[0] = b;
      out[1] = g;
      out[2] = r;
    }
  }
  return key;
}

// Keeps the stored colour of every pixel, including fully transparent ones, with no blending
// against a background.
QImage DropAlpha(const QImage& argb) {
  const QImage src = argb.format() == QImage::Format_ARGB32
                         ? argb
                         : argb.convertToFormat(QImage::Format_ARGB32);
  QImage out(src.width(), src.height(), QImage::Format_BGR888);
  if (out.isNull()) return out;
  for (int y = 0; y < src.height(); ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
    uint8_t* o = out.scanLine(y);
    for (int x = 0; x < src.width(); ++x, o += 3) {
      o[0] = uint8_t(in[x]);
      o[1] = uint8_t(in[x] >> 8);
      o[2] = uint8_t(in[x] >> 16);
    }
  }
  return out;
}

QImage PaletteImageGIF(const QImage& bgr888, bool useTransparencyColor, int* transparentIndex) {
  if (transparentIndex) *transparentIndex = -1;
  const QImage src = bgr888.format() == QImage::Format_BGR888
                         ? bgr888
                         : bgr888.convertToFormat(QImage::Format_BGR888);
  const int w = src.width();
  const int h = src.height();
  QImage indexed(w, h, QImage::Format_Indexed8);
  if (src.isNull() || indexed.isNull()) return QImage();
  // QImage rows are already padded to 4 bytes, the layout the octree walks.
  const int stride = static_cast<int>(src.bytesPerLine());
  OctreePalette tree;
  // The last row argument is the padding at the end of each row: stride minus three bytes per
  // pixel.
  tree.BuildOctreePalette(src.constBits(), stride, h, stride - 3 * w, 256, 8);

  for (int y = 0; y < h; ++y) {
    const uint8_t* in = src.constScanLine(y);
    uint8_t* out = indexed.scanLine(y);
    // Neighbouring pixels often repeat: remember the last lookup.
    int lastColor = -1, lastIndex = 0;
    for (int x = 0; x < w; ++x, in += 3) {
      const int color = in[0] | (in[1] << 8) | (in[2] << 16);
      if (color != lastColor) {
        lastColor = color;
        // The octree is consulted only when the colour differs from the pixel before it in the
        // row.
        lastIndex = tree.GetPaletteIndex(in[0], in[1], in[2]);
      }
      out[x] = uint8_t(lastIndex);
    }
  }

  // Palette entries the octree does not fill stay transparent black.
  QList<QRgb> palette(256, 0u);
  for (int i = 0; i <= tree.GetPaletteCount(); ++i) {
    const OctreePalette::Rgb c = tree.GetPaletteColor(i);
    palette[i] = qRgba(c.Red, c.Green, c.Blue, 255);
  }
  // Only the first entry below 5 in every channel is made the key; with none, transparentIndex
  // stays -1.
  if (useTransparencyColor) {
    for (int i = 0; i <= tree.GetPaletteCount(); ++i) {
      const OctreePalette::Rgb c = tree.GetPaletteColor(i);
      if (c.Red < 5 && c.Green < 5 && c.Blue < 5) {
        palette[i] = qRgba(c.Red, c.Green, c.Blue, 0);
        if (transparentIndex) *transparentIndex = i;
        break;
      }
    }
  }
  indexed.setColorTable(palette);
  return indexed;
}

namespace {

int AppendToByteArray(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
  return length;
}

QString GifError(int code) {
  const char* text = GifErrorString(code);
  return QStringLiteral("GIF encoding failed: ") +
         (text ? QString::fromLatin1(text) : QString::number(code));
}

}  // namespace

FileResultOr<QByteArray> EncodeGif(const QImage& indexed8, int transparentIndex) {
  const int w = indexed8.width();
  const int h = indexed8.height();
  // Anything but Indexed8, or a side outside 1..65535 (GIF stores sizes in 16 bits), is refused
  // before giflib is opened.
  if (indexed8.format() != QImage::Format_Indexed8 || w < 1 || h < 1 || w > 65535 || h > 65535) {
    return FileResult::Failure(QString(),
                               QStringLiteral("A GIF picture must be 1 to 65535 pixels a side."));
  }
  const QList<QRgb> table = indexed8.colorTable();
  GifColorType colors[256] = {};
  // A shorter colour table leaves the remaining entries black.
  for (int i = 0; i < 256 && i < table.size(); ++i) {
    colors[i] = GifColorType{GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                             GifByteType(qBlue(table[i]))};
  }
  const int transparent =
      transparentIndex >= 0 && transparentIndex < 256 ? transparentIndex : NO_TRANSPARENT_COLOR;

  QByteArray out;
  int code = 0;
  // giflib hands each encoded block to AppendToByteArray, which appends it to out through
  // UserData.
  GifFileType* gif = EGifOpen(&out, AppendToByteArray, &code);
  if (!gif) {
    return FileResult::Failure(QString(), GifError(code));
  }
  ColorMapObject* map = GifMakeMapObject(256, colors);
  bool ok = map != nullptr;
  // Selects GIF89, the version that can carry the graphics control extension used for
  // transparency.
  EGifSetGifVersion(gif, true);
  ok = ok && EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK;
  if (ok && transparent != NO_TRANSPARENT_COLOR) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.UserInputFlag = false;
    gcb.DelayTime = 0;
    gcb.TransparentColor = transparent;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&gcb, extension);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
  }
  ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < h; ++y) {
    ok = EGifPutLine(gif, const_cast<GifPixelType*>(indexed8.constScanLine(y)), w) == GIF_OK;
  }
  // The error is read from gif now, before EGifCloseFile frees it.
  if (!ok) code = gif->Error;
  GifFreeMapObject(map);
  int closeCode = 0;
  // A close failure is reported only when every earlier step succeeded, so the first error wins.
  if (EGifCloseFile(gif, &closeCode) != GIF_OK && ok) {
    ok = false;
    code = closeCode;
  }
  if (!ok) {
    // The failure names no file; a caller attaches one with FileResult::About.
    return FileResult::Failure(QString(), GifError(code));
  }
  return out;
}

FileResultOr<QByteArray> ExportGifBytes(const QImage& argb, bool transparentBackground,
                                        uint8_t threshold) {
  // Only the transparent export goes through the black key; otherwise alpha is dropped and black
  // pixels stay black.
  const QImage rgb = transparentBackground ? AlphaToKeyImage(argb, threshold) : DropAlpha(argb);
  int transparent = -1;
  const QImage indexed = PaletteImageGIF(rgb, transparentBackground, &transparent);
  if (indexed.isNull()) {
    return FileResult::Failure(QString(),
                               QStringLiteral("The page could not be converted to GIF colours."));
  }
  return EncodeGif(indexed, transparent);
}

// Always previews with transparency on, so the key entry is drawn see-through.
void DemoGIFimage(const QImage& page, QPainter& surface, int bw, int bh, uint8_t threshold) {
  const QImage result = PaletteImageGIF(AlphaToKeyImage(page, threshold), true);
  if (result.isNull()) return;
  const int w = std::min(bw, result.width());
  const int h = std::min(bh, result.height());
  // The picture is centred in bw × bh. One larger than the box is scaled into it: 200×50 in a
  // 100×80 box is drawn at (0,15), 100×50.
  surface.drawImage(QRect((bw - w) / 2, (bh - h) / 2, w, h), result);
}
