/*
 * Builds the ICO export's size lists: two fixed lists, a custom list parsed from text and
 * formatted back, the list a setting chooses, and the final sizes for a page with its hand-drawn
 * sizes added. Parsed, custom and exported lists are sorted largest first with repeats removed.
 */
#include "core/icon_sizes.h"

#include <QStringList>

#include <algorithm>
#include <functional>

namespace icon_sizes {

const std::vector<int>& DefaultIcoSizes() {
  static const std::vector<int> sizes{256, 128, 64, 48, 32, 24, 16};
  return sizes;
}

const std::vector<int>& WindowsAllIcoSizes() {
  static const std::vector<int> sizes{256, 128, 96, 80, 72, 64, 60, 48,
                                      40,  36,  32, 30, 24, 20, 16};
  return sizes;
}

namespace {

std::vector<int> LargestFirstUnique(std::vector<int> sizes) {
  // std::unique drops only neighbouring repeats, so the sort must come first: {16, 48, 16} becomes
  // {48, 16, 16}, then {48, 16}.
  std::sort(sizes.begin(), sizes.end(), std::greater<int>());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  return sizes;
}

}  // namespace

std::optional<std::vector<int>> ParseIcoSizeList(const QString& text, QString* error) {
  auto fail = [&](const QString& why) -> std::optional<std::vector<int>> {
    if (error) *error = why;
    return std::nullopt;
  };
  // Bounded before splitting: a list can never need more than a few characters per size.
  if (text.size() > kMaxIcoSizes * 8) return fail(QStringLiteral("The size list is too long."));
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() > kMaxIcoSizes) {
    return fail(QStringLiteral("An icon holds at most %1 sizes.").arg(kMaxIcoSizes));
  }
  std::vector<int> sizes;
  for (const QString& part : parts) {
    bool ok = false;
    // Spaces around a number are allowed; an empty part, as after a trailing comma in "48,", fails
    // toInt and rejects the list.
    const int size = part.trimmed().toInt(&ok);
    if (!ok || size < kMinSide || size > kMaxIcoSide) {
      return fail(QStringLiteral("Icon sizes are whole numbers from 1 to 256, separated by "
                                 "commas."));
    }
    sizes.push_back(size);
  }
  return LargestFirstUnique(std::move(sizes));
}

QString FormatIcoSizeList(const std::vector<int>& sizes) {
  QStringList parts;
  for (int size : sizes) parts << QString::number(size);
  return parts.join(QLatin1Char(','));
}

std::vector<int> IcoSizes(IcoSizeChoice choice, const std::vector<int>& custom) {
  switch (choice) {
    case IcoSizeChoice::WindowsAll:
      return WindowsAllIcoSizes();
    case IcoSizeChoice::Custom:
      // An empty custom list falls back to the default one.
      if (!custom.empty()) return LargestFirstUnique(custom);
      break;
    case IcoSizeChoice::Default:
      break;
  }
  return DefaultIcoSizes();
}

std::vector<int> ExportedSizes(const std::vector<int>& list, int pageWidth, int pageHeight,
                               const DrawnSizes& drawn) {
  // A 300 x 200 page keeps 256; a 40 x 40 page drops 48 and above.
  const int largest = std::max(pageWidth, pageHeight);
  std::vector<int> sizes;
  for (int size : list) {
    if (size <= largest && size >= kMinSide && size <= kMaxIcoSide) sizes.push_back(size);
  }
  // Hand-drawn sizes are kept even above the page's larger side, but one larger than 256 has no
  // ICO entry and is skipped.
  for (const auto& [size, page] : drawn) {
    if (size <= kMaxIcoSide) sizes.push_back(size);
  }
  return LargestFirstUnique(std::move(sizes));
}

}  // namespace icon_sizes
