// SPDX-License-Identifier: MIT
#include <algorithm>
#include <string>
#include <vector>

#include "veltrane/number_text.h"

namespace veltrane {

std::string unit_list(Quantity quantity) {
  const QuantityUnits& units = units_of(quantity);
  if (units.symbols.empty()) return {};
  const std::string_view symbol = units.symbols.front();
  struct Listed {
    int power;
    std::string_view prefix;
  };
  std::vector<Listed> listed{{0, {}}};
  for (const UnitPrefix& prefix : units.prefixes) {
    if (prefix.use == PrefixUse::listed) listed.push_back({prefix.power, prefix.letter});
  }
  std::stable_sort(listed.begin(), listed.end(),
                   [](const Listed& a, const Listed& b) { return a.power < b.power; });
  std::string text;
  for (const Listed& l : listed) {
    if (!text.empty()) text += ", ";
    text += l.prefix;
    text += symbol;
  }
  return text;
}

}  // namespace veltrane
