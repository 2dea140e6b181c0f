// SPDX-License-Identifier: MIT
// The yield's hot loops on a few boards at a time, in the vector extension
// GCC and Clang share: each lane rounds as the same scalar operation would,
// so the numbers are those of evaluate_network's, and the divisions of
// several boards overlap. sample_network.h includes this file inside a
// namespace of its own once per vector width, with VELTRANE_LANE_BYTES set
// (16: SSE2 or none; 32: compiled for AVX2), after the headers it needs.
// No include guard: each inclusion defines the same names in another
// namespace.

using Lanes = double __attribute__((vector_size(VELTRANE_LANE_BYTES)));
using Mask = decltype(Lanes{} < Lanes{});  // per lane all bits set (true) or none
inline constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(double);
static_assert(kBatch % kLanes == 0);
static_assert(4 % kLanes == 0, "a SlotsOf count, a multiple of 4, is whole lanes");

inline Lanes load(const double* at) noexcept {
  Lanes v;
  std::memcpy(&v, at, sizeof v);
  return v;
}
inline void store(double* at, Lanes v) noexcept { std::memcpy(at, &v, sizeof v); }
inline Lanes splat(double v) noexcept { return v - Lanes{}; }
inline Lanes lanes(double v) noexcept { return splat(v); }
inline Lanes lanes(Lanes v) noexcept { return v; }
inline Mask finite(Lanes v) noexcept { return v - v == 0; }  // NaN for inf and NaN
inline Mask usable_divisor(Lanes v) noexcept { return finite(v) & (v != 0); }
// A divisor as it is, or 1 in place of 0: the quotient is then a number
// that the board's mask discards, and no division by zero is made.
inline Lanes nonzero(Lanes v) noexcept {
  return v + reinterpret_cast<Lanes>(reinterpret_cast<Mask>(splat(1.0)) & (v == 0));
}
inline Lanes select(Mask m, Lanes a, Lanes b) noexcept {
  return reinterpret_cast<Lanes>((reinterpret_cast<Mask>(a) & m) | (reinterpret_cast<Mask>(b) & ~m));
}
inline bool any(Mask m) noexcept {
  auto bits = m[0];
  for (std::size_t i = 1; i < kLanes; ++i) bits |= m[i];
  return bits != 0;
}

// The model's arithmetic on kLanes boards: each operation rounded once per
// lane. Checks nothing: for runs whose boards cannot meet a refusal of these
// operations (see `tame_run`), whose only divisor that can be 0 is Bn's,
// which evaluate_batch replaces with `nonzero`.
struct LaneArithmetic {
  template <class A, class B>
  static Lanes mul(A a, B b) noexcept {
    return lanes(a) * lanes(b);
  }
  template <class A, class B>
  static Lanes sub(A a, B b) noexcept {
    return lanes(a) - lanes(b);
  }
  template <class A, class B>
  static Lanes div(A a, B b) noexcept {
    return lanes(a) / lanes(b);
  }
  // The parts are positive, so is what is rooted: fabs changes nothing but
  // spares the root an error path.
  static Lanes sqrt(Lanes a) noexcept {
#if VELTRANE_LANE_BYTES == 32
    return reinterpret_cast<Lanes>(_mm256_sqrt_pd(reinterpret_cast<__m256d>(a)));
#elif defined(__SSE2__)
    return reinterpret_cast<Lanes>(_mm_sqrt_pd(reinterpret_cast<__m128d>(a)));
#else
    Lanes root;
    for (std::size_t i = 0; i < kLanes; ++i) root[i] = std::sqrt(std::fabs(a[i]));
    return root;
#endif
  }
  void keep_if(Mask) noexcept {}
};

// LaneArithmetic that clears a lane of `fine` where evaluate_network's
// checked arithmetic would refuse the operation: a product, difference or
// quotient that is not finite, a divisor of 0 (replaced by 1).
struct CheckedLanes : LaneArithmetic {
  Mask fine = Lanes{} == Lanes{};  // every lane

  template <class A, class B>
  Lanes mul(A a, B b) noexcept {
    return finished(lanes(a) * lanes(b));
  }
  template <class A, class B>
  Lanes sub(A a, B b) noexcept {
    return finished(lanes(a) - lanes(b));
  }
  template <class A, class B>
  Lanes div(A a, B b) noexcept {
    fine &= lanes(b) != 0;
    return finished(lanes(a) / nonzero(lanes(b)));
  }
  void keep_if(Mask m) noexcept { fine &= m; }

 private:
  Lanes finished(Lanes v) noexcept {
    fine &= finite(v);
    return v;
  }
};

// A quotient not yet divided, so that one division serves whichever of two
// formulas a board takes.
struct Quotient {
  Lanes dividend;
  Lanes divisor;
};

// `Ops`, with the division left undone.
template <class Ops>
struct DeferredDivision {
  Ops& ops;
  template <class A, class B>
  Lanes mul(A a, B b) noexcept {
    return ops.mul(a, b);
  }
  template <class A, class B>
  Quotient div(A a, B b) noexcept {
    return {lanes(a), lanes(b)};
  }
};

// Adds the values of a few boards at a time to a QuantityTally.
class LaneTally {
 public:
  // Adds to quantity k of `tallies`.
  LaneTally(std::array<QuantityTally, 4>* tallies, std::size_t k) noexcept : LaneTally((*tallies)[k]) {}
  explicit LaneTally(QuantityTally& t) noexcept
      : tally_(t), by_(splat(t.scale.scale)), plus_(splat(t.scale.offset)), last_(splat(t.scale.last)),
        kept_slot_(t.kept_slot), slots_(t.slots), kept_(t.kept), used_(t.used) {
    for (std::size_t i = 0; i < kSinks; ++i) sink_[i / kLanes][i % kLanes] = static_cast<double>(i);
  }
  LaneTally(const LaneTally&) = delete;
  LaneTally& operator=(const LaneTally&) = delete;
  ~LaneTally() {
    tally_.used = used_;
    std::int64_t without_value = 0;
    for (std::size_t l = 0; l < kLanes; ++l) without_value -= without_value_[l];
    tally_.with_value += counted_ - without_value;
  }

  // The values q[next .. upto) of boards 0 .. count - 1, where `next`
  // starts at 0 and moves on to upto rounded up to whole lanes: a batch's
  // values some lanes behind those being divided, whose counting then waits
  // for no division.
  void count_up_to(const double* q, std::size_t upto, std::size_t count) noexcept {
    for (; next_ < upto; next_ += kLanes) add(next_, std::min(kLanes, count - next_), load(&q[next_]));
  }

 private:
  // The values v of boards i .. i + lanes - 1 (lanes at most kLanes).
  void add(std::size_t i, std::size_t lanes, Lanes v) noexcept {
    using Whole = std::int32_t __attribute__((vector_size(VELTRANE_LANE_BYTES / 2)));
    const Lanes at = v * by_ + plus_;
    const Lanes below_last = select(last_ < at, last_, at);               // std::min(at, last)
    const Lanes clamped = select(below_last > 0, below_last, Lanes{});  // a NaN, too, to 0
    const Mask none = v == splat(kExcluded);
    const Lanes sink = sink_[i % kSinks / kLanes];
    const Whole slot = __builtin_convertvector(clamped + select(none, sink, Lanes{}), Whole);
    counted_ += static_cast<std::int64_t>(lanes);
    if (lanes == kLanes) {  // all but a batch's last lanes: a loop of known length
      without_value_ += none;  // -1 per lane without a value
      for (std::size_t l = 0; l < kLanes; ++l) count_lane(slot[l], v[l]);
      return;
    }
    for (std::size_t l = 0; l < lanes; ++l) {
      without_value_[l] += none[l];
      count_lane(slot[l], v[l]);
    }
  }

  void count_lane(std::int32_t slot, double value) noexcept {
    const auto s = static_cast<std::uint32_t>(slot);
    ++slots_[s];
    kept_[used_] = value;
    used_ += kept_slot_[s];
  }

  QuantityTally& tally_;
  Lanes by_, plus_, last_;
  std::array<Lanes, kSinks / kLanes> sink_{};  // each lane's sink by its place modulo kSinks
  const unsigned char* kept_slot_;
  std::uint32_t* slots_;
  double* kept_;
  std::size_t used_;
  std::int64_t counted_ = 0;
  Mask without_value_{};  // less the count per lane
  std::size_t next_ = 0;
};

// How many boards the counting stays behind the division.
inline constexpr std::size_t kTallyLag = 8 * kLanes;

// Counts nothing.
struct NoTally {
  NoTally(std::array<QuantityTally, 4>*, std::size_t) noexcept {}
  void count_up_to(const double*, std::size_t, std::size_t) noexcept {}
};

// Boards 0 .. count - 1 of `parts`, all positive (the slots up to the next
// whole kLanes hold copies of the last board), against the nominal verdicts
// `capacitive`, by `Ops`: CheckedLanes, which tells each board's `fine`, or
// LaneArithmetic for a tame run, which tells `all_fine` only. In stages over
// the whole batch, so that the boards' divisions overlap; by a LaneTally
// each value is counted in `tallies` as soon as it is known, where the
// counting overlaps the divisions (if the batch is not all fine, what it
// counted is the caller's to take back).
template <class Ops, class Tally = NoTally>
void evaluate_batch(const FrequencyTerms& t, const std::array<bool, 3>& capacitive, const BatchParts& parts,
                    std::size_t count, BatchOutcome& out, std::array<QuantityTally, 4>* tallies = nullptr) noexcept {
  constexpr bool kChecked = !std::is_same_v<Ops, LaneArithmetic>;
  const Lanes w1 = splat(t.w1);
  const Mask run_fine = splat(t.fine ? 1.0 : 0.0) != 0;
  std::array<Lanes, kBatch / kLanes> XL, XC;
  std::array<Mask, kBatch / kLanes> fine;
  Mask refused = ~run_fine;  // lanes where a board was refused
  Tally resonance_tally(tallies, kResonance);
  for (std::size_t i = 0, p = 0; i < count; i += kLanes, ++p) {
    Ops ops;
    ops.keep_if(run_fine);
    const Lanes Lp = load(&parts.Lp[i]);
    const Lanes Cp = load(&parts.Cp[i]);
    XL[p] = model::inductive_reactance(Lp, w1, ops);
    XC[p] = model::capacitive_reactance(Cp, w1, ops);
    store(&out.q[kResonance][i], model::resonance(Lp, Cp, ops));
    resonance_tally.count_up_to(out.q[kResonance].data(), i > kTallyLag ? i - kTallyLag : 0, count);
    if constexpr (kChecked) fine[p] = ops.fine;
  }
  resonance_tally.count_up_to(out.q[kResonance].data(), count, count);
  for (std::size_t n = 0; n < 3; ++n) {
    Tally tally(tallies, n);
    const Lanes gn = splat(t.gn[n]);
    const Lanes wn = splat(t.wn[n]);
    const Mask nominal = splat(capacitive[n] ? 1.0 : 0.0) != 0;
    for (std::size_t i = 0, p = 0; i < count; i += kLanes, ++p) {
      Ops ops;
      if constexpr (kChecked) ops.keep_if(fine[p]);
      const Lanes Fres = load(&out.q[kResonance][i]);
      const Lanes B = model::susceptance(XC[p], XL[p], n, ops);
      const Lanes R = model::inverse_susceptance(nonzero(B), ops);  // a zero Bn is refused below
      const Mask cap = gn > Fres;
      // The capacitance and the inductance are each one division: the board's
      // dividend and divisor chosen, then divided.
      const Quotient c = model::capacitive_value(R, wn, DeferredDivision<Ops>{ops});
      const Quotient l = model::inductive_value(R, wn, DeferredDivision<Ops>{ops});
      const Lanes value = ops.div(select(cap, c.dividend, l.dividend), select(cap, c.divisor, l.divisor));
      // A zero Bn, and a negative value (rounding across the resonance),
      // evaluate_network refuses whatever the arithmetic.
      const Mask kept = (B != 0) & (value >= 0);
      if constexpr (kChecked) {
        fine[p] = ops.fine & kept;
      } else {
        refused |= ~kept;
      }
      // The masks compared bit by bit: a lane compare of integers is not SSE2.
      store(&out.q[n][i], select(~(cap ^ nominal), value, splat(kExcluded)));
      tally.count_up_to(out.q[n].data(), i > kTallyLag ? i - kTallyLag : 0, count);
    }
    tally.count_up_to(out.q[n].data(), count, count);
  }
  if constexpr (kChecked) {
    for (std::size_t i = 0, p = 0; i < count; i += kLanes, ++p) {
      refused |= ~fine[p];
      std::memcpy(&out.fine[i], &fine[p], sizeof fine[p]);
    }
  }
  out.all_fine = !any(refused);
}

// The slot of each of the values x[0 .. count - 1] by `scale` (as
// SlotScale::slot gives it), and for a value without one (+inf), the slot
// after the last plus its place in the batch modulo kSinks; returns how many
// had a value.
inline std::size_t slots_of(const double* x, std::size_t count, const SlotScale& scale,
                            std::uint32_t* slot) noexcept {
  static_assert(kSinks % kLanes == 0);
  using Whole = std::int32_t __attribute__((vector_size(VELTRANE_LANE_BYTES / 2)));
  const Lanes by = splat(scale.scale), plus = splat(scale.offset), last = splat(scale.last);
  const Lanes infinity = splat(kExcluded);
  Lanes lane_index{};
  for (std::size_t i = 0; i < kLanes; ++i) lane_index[i] = static_cast<double>(i);
  std::size_t without_value = 0;
  for (std::size_t i = 0; i < count; i += kLanes) {
    const Lanes v = load(&x[i]);
    const Lanes at = v * by + plus;
    const Lanes below_last = select(last < at, last, at);  // std::min(at, last)
    const Lanes clamped = select(below_last > 0, below_last, Lanes{});  // a NaN, too, to 0
    const Mask none = v == infinity;
    const Lanes sink = splat(static_cast<double>(i % kSinks)) + lane_index;
    const Whole whole = __builtin_convertvector(clamped + select(none, sink, Lanes{}), Whole);
    std::memcpy(&slot[i], &whole, sizeof whole);
    for (std::size_t l = 0; l < kLanes; ++l) without_value += static_cast<std::size_t>(none[l] & 1);
  }
  // The lanes after `count` are copies: taken back.
  for (std::size_t i = count; i % kLanes != 0; ++i) without_value -= x[i] == kExcluded ? 1 : 0;
  return count - without_value;
}

// The whole numbers below 2^53 in `bits` as doubles, exactly (as a cast
// gives them): each half in the mantissa of a power of two that is then
// taken away, both steps exact, and the halves added, exact below 2^53.
template <class Bits>
Lanes exact_doubles(Bits bits) noexcept {
  constexpr std::uint64_t kTwoTo52Bits = 0x4330000000000000;  // 2^52: a mantissa unit of 1
  constexpr std::uint64_t kTwoTo84Bits = 0x4530000000000000;  // 2^84: a mantissa unit of 2^32
  constexpr double kTwoTo52 = 4503599627370496.0;
  constexpr double kTwoTo84 = 19342813113834066795298816.0;
  constexpr std::uint64_t kLow32 = 0xFFFFFFFF;
  const Lanes high = reinterpret_cast<Lanes>((bits >> 32) | kTwoTo84Bits) - kTwoTo84;
  const Lanes low = reinterpret_cast<Lanes>((bits & kLow32) | kTwoTo52Bits) - kTwoTo52;
  return high + low;
}

// The parts of boards first .. first + count - 1 drawn uniformly, as each
// board's own draw gives them, kLanes at a time; the lanes after count up to
// whole kLanes hold copies of the last board.
inline void draw_uniform_batch(const PartDraw& draw, std::int64_t first, std::size_t count,
                               BatchParts& parts) noexcept {
  using Bits = std::uint64_t __attribute__((vector_size(VELTRANE_LANE_BYTES)));
  const PartDraw d = draw;  // its own copy: no store to the parts changes it
  Bits counter;  // board i's parts take counters 2 i and 2 i + 1
  for (std::size_t l = 0; l < kLanes; ++l) counter[l] = (static_cast<std::uint64_t>(first) + l) * 2;
  Bits lp_state = splitmix64_state(d.seed, counter), cp_state = splitmix64_state(d.seed, counter + 1);
  constexpr std::uint64_t kNextLanes = 2 * kLanes * kGoldenGamma;  // the states kLanes boards on
  for (std::size_t i = 0; i < count; i += kLanes, lp_state += kNextLanes, cp_state += kNextLanes) {
    // As unit_interval: the top 53 bits, times 2^-53.
    const Lanes ul = exact_doubles(splitmix64_output(lp_state) >> kUnusedBits) * kTwoToMinus53;
    const Lanes uc = exact_doubles(splitmix64_output(cp_state) >> kUnusedBits) * kTwoToMinus53;
    store(&parts.Lp[i], drawn_part(d.Lp, d.lp_fraction, uniform_deviation(ul)));
    store(&parts.Cp[i], drawn_part(d.Cp, d.cp_fraction, uniform_deviation(uc)));
  }
  for (std::size_t i = count; i % kLanes != 0; ++i) {
    parts.Lp[i] = parts.Lp[count - 1];
    parts.Cp[i] = parts.Cp[count - 1];
  }
}

// This width's loops as one type, which the yield's passes take as a
// parameter.
struct Kernel {
  using Plain = LaneArithmetic;
  using Checked = CheckedLanes;
  static constexpr std::size_t kWidth = kLanes;

  // Flattened: the model's formulas, compiled as the code around them, are
  // inlined here whichever width this is.
  template <class Ops>
  [[gnu::flatten]] static void evaluate(const FrequencyTerms& t, const std::array<bool, 3>& capacitive, const BatchParts& parts,
                       std::size_t count, BatchOutcome& out) noexcept {
    evaluate_batch<Ops>(t, capacitive, parts, count, out);
  }
  [[gnu::flatten]] static void draw_uniform(const PartDraw& d, std::int64_t first, std::size_t count,
                                            BatchParts& parts) noexcept {
    draw_uniform_batch(d, first, count, parts);
  }
  // The same for a tame run, each value counted in `tallies`.
  [[gnu::flatten]] static void evaluate_counted(const FrequencyTerms& t, const std::array<bool, 3>& capacitive,
                                                const BatchParts& parts, std::size_t count, BatchOutcome& out,
                                                std::array<QuantityTally, 4>& tallies) noexcept {
    evaluate_batch<LaneArithmetic, LaneTally>(t, capacitive, parts, count, out, &tallies);
  }
  [[gnu::flatten]] static std::size_t slots(const double* x, std::size_t count, const SlotScale& scale, std::uint32_t* slot) noexcept {
    return slots_of(x, count, scale, slot);
  }
};
