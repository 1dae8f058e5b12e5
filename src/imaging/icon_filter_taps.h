#pragma once

// The taps of the icon filters, shared by the downscale and its incremental updater; defined in
// icon_downscale.cpp.

#include <vector>

namespace icon_downscale {

// The weight 1 in the fixed point the filters count in: a tap's weight is a whole number of
// 1 / kWeightOne, and the taps of one result pixel add up to exactly kWeightOne, so a flat area
// keeps its level exactly.
constexpr int kWeightBits = 16;
constexpr double kWeightOne = double(1 << kWeightBits);

// The filter along one axis: result pixel i is the sum over k of source pixel first + k times
// weights[k] / kWeightOne. The weights are whole numbers, held as doubles so sums are taken in
// doubles without converting. Exposed so tests can evaluate the filters literally.
struct Taps {
  int first = 0;
  std::vector<double> weights;
};
std::vector<Taps> AreaTaps(int src, int dst);
std::vector<Taps> SincTaps(int src, int dst);

}  // namespace icon_downscale
