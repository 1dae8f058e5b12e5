#pragma once

// The taps of the icon filters, shared by the downscale and its incremental updater; defined in
// icon_downscale.cpp.

#include <vector>

namespace icon_downscale {

// The filter along one axis: result pixel i is the sum over k of source pixel first + k times
// weights[k]. Exposed so tests can evaluate the filters literally.
struct Taps {
  int first = 0;
  std::vector<float> weights;
};
std::vector<Taps> AreaTaps(int src, int dst);
std::vector<Taps> SincTaps(int src, int dst);

}  // namespace icon_downscale
