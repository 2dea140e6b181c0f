// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "options.h"
#include "veltrane/parts.h"

namespace veltrane::cli {

// The measured parts the command line names, read from their files.
struct LoadedParts {
  std::optional<MeasuredPart> inductor;
  std::optional<MeasuredPart> capacitor;
  int status = 0;       // kExitOk, or the exit status of a file not read
  std::string message;  // why a file was not read, one line
};

// Reads the files of --lp-data and --cp-data: a file that cannot be opened
// ends with kExitUsage, one that holds no part with kExitInvalidOperation
// and the core's message.
LoadedParts load_parts(const Options& options);

// Reads one file as a part, with the fixture given; `status` as above.
struct LoadedPart {
  std::optional<MeasuredPart> part;
  int ports = 0;
  int status = 0;
  std::string message;
};
LoadedPart load_part(const std::string& file, Fixture fixture);

// The parts of a calculation: the options' losses and parasitics, the files'
// parts (which live in `loaded`).
RealParts real_parts(const Options& options, const LoadedParts& loaded);

// What the table and the JSON add for real parts or an insertion loss.
struct PartsReport {
  const RealCalculation* calculation = nullptr;
  const Options* options = nullptr;
};

// Whether the table and the JSON add the parts and the insertion loss: with
// real parts, or --z0 given.
bool reports_parts(const Options& options);

// The lines after the table: each part that is not ideal ("Cp: measured,
// cap.s2p (2.21 pF at 100 MHz)"), the notes of the harmonics, and the
// insertion loss at each harmonic.
void append_parts_lines(std::string& out, const PartsReport& report);

// The members "parts" (each part's model, values, own resonance, file and
// band) and "z0_ohm", after a comma.
void append_parts_members(std::string& out, const PartsReport& report);

// The members of harmonic n (0-based) for the parts: the insertion loss as a
// shunt and as a series element, each part's reactance and whether it is
// above its own resonance, and the notes.
void append_harmonic_part_members(std::string& out, const PartsReport& report, std::size_t n);

// --part-info: what the file holds, as a table or one JSON object.
void append_part_info(std::string& out, const PartInfo& info, bool json);

}  // namespace veltrane::cli
