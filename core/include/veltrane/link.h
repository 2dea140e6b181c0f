// SPDX-License-Identifier: MIT
// A calculation as a link: the fragment of a page's address that holds the
// fields' texts as key=text pairs joined by '&' (#freq=1.9&Lp=3.3&Cp=2.2),
// each text percent-encoded as UTF-8.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltrane {

// A key a link may give, and whether a link must give it.
struct LinkKey {
  std::string_view key;
  bool required = false;
  // For a key older links gave for several fields at once: the keys it
  // fills ("tol" once gave "5" for both tolerances, or "5,10" for each).
  // Its text fills each of them the link does not give itself, when it holds
  // no ','; one with a ',' was a list, which a field now reads as one number
  // with a decimal comma ("5,10" as 5.1), so it fills nothing and is said.
  std::span<const std::string_view> fills = {};
};

struct LinkReading {
  // The text of each key the fragment gives, in the order of `keys`; a
  // repeated key gives its first text. A text that does not decode (a bad
  // escape, bytes that are not UTF-8) is kept as it stands in the link, for
  // its field to refuse.
  std::vector<std::pair<std::string_view, std::string>> texts;
  // Empty when the fragment gives each required key once and nothing else;
  // else one sentence for each part not understood (an unknown key, a part
  // without '=', an older key's list), each key repeated or also given by an
  // older key, and each required key missing:
  // "The link's 'x=1' is not understood: a link gives freq, Lp, Cp, tol_lp,
  // tol_cp, ql and qc." (an older key is not listed);
  // "The link's 'tol=5,10' is not understood: give each part's tolerance
  // apart, as tol_lp and tol_cp."
  std::string message;

  bool ok() const noexcept { return message.empty(); }
};

// Reads a fragment ('#' first or not) against the keys a link may give; an
// older key's texts come back under the keys it fills.
// An empty fragment gives nothing and no message.
LinkReading read_link(std::string_view fragment, std::span<const LinkKey> keys);

}  // namespace veltrane
