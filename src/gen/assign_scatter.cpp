// Scattering the must-appear words: each word's characters go to nearby empty slots of one area,
// not touching each other.
//
// Distances are exact so that ties (mirror-image slots on a ring, the many equidistant points of
// a lattice) are settled by slot order and never by floating-point noise:
// - on a grid, the squared lattice offset in pitches (an integer);
// - on a disc, d² = (Ra − Rb)² + 4·Ra·Rb·sin²(π·g), with g the angular offset between the two
//   slots as a fraction of a turn, found exactly with integers and folded into [0, ½], so that
//   mirror images give bit-identical values.
// Slots are ordered by (distance, slot index). Only the K nearest slots of an anchor matter, so
// they are gathered from a bucket grid around the anchor instead of sorting every free slot.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "gen/assign_characters.h"
#include "gen/split_mix.h"

namespace lingban {

namespace {

constexpr int TRIES = 24;

// Exact squared distance between two slots of one board, in lattice units² on a grid and in
// layout units² on a disc, and the matching "closer than 1.5 pitches" limit.
class ExactMetric {
 public:
  ExactMetric(const std::vector<Slot>& slots, const AssignParams& params)
      : slots_(slots), grid_(params.grid) {
    const double pitch = static_cast<double>(static_cast<float>(params.cell * params.gap));
    // On a grid an integer d² is greater than 1.5² = 2.25 exactly when it is at least 3.
    apart_ = grid_ ? 2.25 : (1.5 * pitch) * (1.5 * pitch);
  }

  double d2(size_t a, size_t b) const {
    const Slot& p = slots_[a];
    const Slot& q = slots_[b];
    if (grid_) {
      const int64_t dc = int64_t{p.col} - q.col;
      const int64_t dr = int64_t{p.row} - q.row;
      return static_cast<double>(dc * dc + dr * dr);
    }
    if (p.ring_size <= 0 || q.ring_size <= 0) {  // no ring identity: plain positions
      const double dx = double{p.x} - q.x, dy = double{p.y} - q.y;
      return dx * dx + dy * dy;
    }
    // Slot l of a ring of m slots sits at (2l + odd) / (2m) of a turn, odd rings being turned
    // by half a step. Offset = ((2la + oa)·mb − (2lb + ob)·ma) / (2·ma·mb).
    const int64_t ma = p.ring_size, mb = q.ring_size;
    const int64_t na = 2 * int64_t{p.ring_pos} + (p.ring & 1);
    const int64_t nb = 2 * int64_t{q.ring_pos} + (q.ring & 1);
    const int64_t den = 2 * ma * mb;
    int64_t num = (na * mb - nb * ma) % den;
    if (num < 0) num += den;
    if (2 * num > den) num = den - num;
    const double turn = static_cast<double>(num) / static_cast<double>(den);
    const double s = std::sin(std::numbers::pi * turn);
    const double ra = p.ring_radius, rb = q.ring_radius;
    return (ra - rb) * (ra - rb) + 4.0 * ra * rb * (s * s);
  }

  // Far enough apart that two characters of one word do not touch.
  bool apart(double d2) const { return d2 > apart_; }

  // Bucketing coordinates: the lattice on a grid, the layout position on a disc.
  double bx(size_t i) const { return grid_ ? slots_[i].col : slots_[i].x; }
  double by(size_t i) const { return grid_ ? slots_[i].row : slots_[i].y; }
  bool grid() const { return grid_; }

 private:
  const std::vector<Slot>& slots_;
  bool grid_;
  double apart_;
};

struct Near {
  double d2;
  uint32_t slot;
};
bool nearer(const Near& a, const Near& b) {
  return a.d2 < b.d2 || (a.d2 == b.d2 && a.slot < b.slot);
}

// Slots at or after the first free one, in square buckets, for gathering the free slots nearest
// an anchor. Memory is linear in the slot count.
class NeighbourIndex {
 public:
  NeighbourIndex(const ExactMetric& metric, size_t first, size_t count, double pitch)
      : metric_(metric) {
    if (first >= count) return;
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
    double x1 = -x0, y1 = -x0;
    for (size_t i = first; i < count; ++i) {
      const double x = metric.bx(i), y = metric.by(i);
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x);
      y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    if (!(x0 <= x1)) x0 = x1 = y0 = y1 = 0;
    x0_ = x0, y0_ = y0;
    const size_t n = count - first;
    double h = metric.grid() ? 2.0 : 2.0 * pitch;
    if (!(h > 0) || !std::isfinite(h)) h = std::max({x1 - x0, y1 - y0, 1.0});
    auto cells = [&](double span) { return static_cast<size_t>(std::floor(span / h)) + 1; };
    while (cells(x1 - x0) * cells(y1 - y0) > 4 * n + 16) h *= 1.5;
    h_ = h;
    nx_ = cells(x1 - x0), ny_ = cells(y1 - y0);
    // A slot outside the scanned block of buckets is more than k·h away from the anchor in
    // bucketing coordinates; the exact distance may differ from that by the rounding of the
    // positions (none on a grid), which this margin covers generously.
    margin_ = metric.grid() ? 0.0 : 0.25 * h;

    start_.assign(nx_ * ny_ + 1, 0);
    std::vector<uint32_t> bucket(n);
    for (size_t i = first; i < count; ++i) {
      bucket[i - first] = static_cast<uint32_t>(bucket_of(i));
      ++start_[bucket[i - first] + 1];
    }
    for (size_t b = 0; b < nx_ * ny_; ++b) start_[b + 1] += start_[b];
    entries_.resize(n);
    std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
    for (size_t i = first; i < count; ++i) entries_[fill[bucket[i - first]]++] = static_cast<uint32_t>(i);
  }

  // The k free slots nearest the anchor in (distance, slot index) order, first k of `out`.
  void nearest(size_t anchor, size_t k, const std::vector<uint8_t>& free, std::vector<Near>& out) const {
    out.clear();
    const size_t b = bucket_of(anchor);
    const int64_t ax = static_cast<int64_t>(b % nx_), ay = static_cast<int64_t>(b / nx_);
    const int64_t reach = static_cast<int64_t>(std::max(nx_, ny_));
    for (int64_t ring = 0; ring <= reach; ++ring) {
      for (int64_t y = ay - ring; y <= ay + ring; ++y) {
        if (y < 0 || y >= static_cast<int64_t>(ny_)) continue;
        const bool edge_row = (y == ay - ring || y == ay + ring);
        const int64_t step = edge_row || ring == 0 ? 1 : 2 * ring;
        for (int64_t x = ax - ring; x <= ax + ring; x += step) {
          if (x < 0 || x >= static_cast<int64_t>(nx_)) continue;
          const size_t cell = static_cast<size_t>(y) * nx_ + static_cast<size_t>(x);
          for (uint32_t e = start_[cell]; e < start_[cell + 1]; ++e) {
            const uint32_t s = entries_[e];
            if (free[s]) out.push_back({metric_.d2(anchor, s), s});
          }
        }
      }
      if (out.size() < k) continue;
      const double bound = static_cast<double>(ring) * h_ - margin_;
      if (ring < reach && !(bound > 0)) continue;
      std::nth_element(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(k - 1), out.end(), nearer);
      if (ring < reach && !(out[k - 1].d2 <= bound * bound)) continue;
      break;
    }
    const size_t take = std::min(k, out.size());
    std::partial_sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(take), out.end(), nearer);
    out.resize(take);
  }

 private:
  size_t bucket_of(size_t i) const {
    auto clampi = [](double v, size_t n) {
      if (!(v >= 0)) return size_t{0};
      const size_t c = static_cast<size_t>(v);
      return std::min(c, n - 1);
    };
    const size_t cx = clampi(std::floor((metric_.bx(i) - x0_) / h_), nx_);
    const size_t cy = clampi(std::floor((metric_.by(i) - y0_) / h_), ny_);
    return cy * nx_ + cx;
  }

  const ExactMetric& metric_;
  double x0_ = 0, y0_ = 0, h_ = 1, margin_ = 0;
  size_t nx_ = 1, ny_ = 1;
  std::vector<uint32_t> start_;
  std::vector<uint32_t> entries_;
};

// Every free slot, ordered; the reference the bucket search must agree with.
void nearest_exhaustive(const ExactMetric& metric, size_t anchor, size_t k,
                        const std::vector<uint32_t>& free_list, std::vector<Near>& out) {
  out.clear();
  out.reserve(free_list.size());
  for (uint32_t s : free_list) out.push_back({metric.d2(anchor, s), s});
  const size_t take = std::min(k, out.size());
  std::partial_sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(take), out.end(), nearer);
  out.resize(take);
}

}  // namespace

void scatter_must_words(const std::vector<Slot>& slots, size_t first_free,
                        const AssignParams& params, const std::vector<Word>& words,
                        std::vector<std::optional<uint32_t>>& table, NeighbourSearch search) {
  SplitMix64 g = must_appear_stream(params.seed);
  std::vector<Word> order = words;
  shuffle(g, order);
  std::stable_sort(order.begin(), order.end(),
                   [](const Word& a, const Word& b) { return a.size() > b.size(); });

  const size_t count = std::min(slots.size(), table.size());
  const ExactMetric metric(slots, params);
  std::vector<uint8_t> free(count, 0);
  std::vector<uint32_t> free_list;
  for (size_t i = first_free; i < count; ++i) {
    if (!table[i]) {
      free[i] = 1;
      free_list.push_back(static_cast<uint32_t>(i));
    }
  }
  if (free_list.empty() || order.empty()) return;
  const double pitch = static_cast<double>(static_cast<float>(params.cell * params.gap));
  std::unique_ptr<NeighbourIndex> index;
  if (search == NeighbourSearch::Indexed) {
    index = std::make_unique<NeighbourIndex>(metric, first_free, count, pitch);
  }
  auto nearest = [&](size_t anchor, size_t k, std::vector<Near>& out) {
    if (index) {
      index->nearest(anchor, k, free, out);
    } else {
      nearest_exhaustive(metric, anchor, k, free_list, out);
    }
  };

  std::vector<Near> near;
  std::vector<uint32_t> chosen;
  for (const Word& word : order) {
    const size_t m = free_list.size();
    if (m == 0) break;
    const size_t n = std::min(m, word.size());
    const size_t k = std::min(m, 3 * n + 3);

    // The anchor whose k nearest slots lie closest together.
    size_t best_anchor = 0;
    double best_spread = 0;
    for (int t = 0; t < TRIES; ++t) {
      const size_t anchor = free_list[static_cast<size_t>(index_below(g, m))];
      nearest(anchor, k, near);
      const double spread = near.back().d2;
      if (t == 0 || spread < best_spread) {
        best_spread = spread;
        best_anchor = anchor;
      }
    }
    nearest(best_anchor, k, near);
    std::vector<uint32_t> candidates;
    candidates.reserve(near.size());
    for (const Near& e : near) candidates.push_back(e.slot);
    shuffle(g, candidates);

    // Not touching another character of the word, as far as the candidates allow.
    chosen.clear();
    for (uint32_t c : candidates) {
      if (chosen.size() == n) break;
      const bool ok = std::all_of(chosen.begin(), chosen.end(),
                                  [&](uint32_t t) { return metric.apart(metric.d2(c, t)); });
      if (ok) chosen.push_back(c);
    }
    for (uint32_t c : candidates) {
      if (chosen.size() >= n) break;
      if (std::find(chosen.begin(), chosen.end(), c) == chosen.end()) chosen.push_back(c);
    }

    Word chars = word;
    shuffle(g, chars);
    for (size_t i = 0; i < chosen.size(); ++i) {
      table[chosen[i]] = chars[i];
      free[chosen[i]] = 0;
    }
    std::erase_if(free_list, [&](uint32_t s) { return free[s] == 0; });
  }
}

}  // namespace lingban
