// The ordered containers (TIntegerPack) against GNU's order-statistics tree
// (__gnu_pbds) and std::multimap on 1,000,000 keys, random and sorted:
// insertion, deletion, search, the key at a position (k-th), the position of
// a key (rank) and the walk in key order. std::multimap has no order
// statistics, so k-th and rank have the pbds tree alone as their peer.
// Sorted insertion also runs on 10^4 and 10^5 keys; every row shows its time
// per key.
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "bench_pairs.h"
#include "core/containers/packs.h"

namespace {

using tavex::TIntegerPack;
using tavex::bench::Pair;
using TPbds = __gnu_pbds::tree<int32_t, __gnu_pbds::null_type, std::less<int32_t>, __gnu_pbds::rb_tree_tag,
                               __gnu_pbds::tree_order_statistics_node_update>;
using TMultimap = std::multimap<int32_t, void*>;

int Keys() { return tavex::bench::Size(1000000, 20000); }

// Distinct keys in insertion order, and the same keys shuffled for queries.
struct TInput {
  // Query holds the keys of Insert in another order. Positions are zero-based, drawn
  // independently, and may repeat.
  std::vector<int32_t> Insert, Query;
  std::vector<int32_t> Positions;
};

// Built once per order and size and then shared by both sides. References into the map stay valid
// as more inputs are added. n must be at least 1, since positions are drawn from 0 to n - 1.
const TInput& Input(bool Sorted, int n) {
  static std::map<std::pair<bool, int>, TInput> inputs;
  TInput& in = inputs[{Sorted, n}];
  if (in.Insert.empty()) {
    // The fixed seed gives the same shuffles and positions on each run, so timings can be compared
    // between runs.
    std::mt19937 rng(7);
    in.Insert.resize(size_t(n));
    // The keys are 1, 4, 7 and so on, which leaves gaps: k + 1 is never a key, so opFind can use
    // it for a lookup that misses. With 1,000,000 keys the largest is 2,999,998, well within
    // int32_t.
    for (int i = 0; i < n; ++i) in.Insert[size_t(i)] = i * 3 + 1;
    if (!Sorted) std::shuffle(in.Insert.begin(), in.Insert.end(), rng);
    in.Query = in.Insert;
    std::shuffle(in.Query.begin(), in.Query.end(), rng);
    in.Positions.resize(size_t(n));
    std::uniform_int_distribution<int32_t> pos(0, n - 1);
    for (auto& p : in.Positions) p = pos(rng);
  }
  return in;
}

void Fill(TIntegerPack& P, const TInput& In) {
  for (int32_t k : In.Insert) P.Add(k, false);
}
void Fill(TPbds& P, const TInput& In) {
  for (int32_t k : In.Insert) P.insert(k);
}
void Fill(TMultimap& P, const TInput& In) {
  for (int32_t k : In.Insert) P.emplace(k, nullptr);
}

// The operations; each returns a checksum that the sides must share.
enum TOperation { opInsert, opDelete, opFind, opKth, opRank, opWalk };

// The container must be empty for opInsert and filled from the same input for the other
// operations. opDelete empties it, so it cannot be repeated on one container.
int64_t Run(TIntegerPack& P, const TInput& In, TOperation Op) {
  int64_t sum = 0;
  switch (Op) {
    case opInsert: Fill(P, In); return P.Count();
    case opDelete:
      for (int32_t k : In.Query) sum += P.Remove(k, false);
      return sum + P.Count();
    case opFind:
      // One lookup that hits and one that misses per key, so the sum is the number of keys.
      for (int32_t k : In.Query) sum += P.Exists(k) + P.Exists(k + 1);
      return sum;
    case opKth:
      // The key at position i is 3 * i + 1, so position 0 gives 1. The peer must count from zero
      // as well for the sums to agree.
      for (int32_t i : In.Positions) sum += P.Values(i);
      return sum;
    case opRank:
      // The ranks 0 to n - 1 add up to n * (n - 1) / 2, which is 499,999,500,000 for 1,000,000
      // keys and the reason the sum has 64 bits.
      for (int32_t k : In.Query) sum += P.IndexOf(k);
      return sum;
    case opWalk:
      for (int32_t k : P) sum += k;
      return sum;
  }
  return sum;
}

int64_t Run(TPbds& P, const TInput& In, TOperation Op) {
  int64_t sum = 0;
  switch (Op) {
    case opInsert: Fill(P, In); return int64_t(P.size());
    case opDelete:
      for (int32_t k : In.Query) sum += int64_t(P.erase(k));
      return sum + int64_t(P.size());
    case opFind:
      for (int32_t k : In.Query) sum += (P.find(k) != P.end()) + (P.find(k + 1) != P.end());
      return sum;
    case opKth:
      for (int32_t i : In.Positions) sum += *P.find_by_order(size_t(i));
      return sum;
    case opRank:
      // order_of_key counts the keys smaller than k, which for a key in the tree is its zero-based
      // position, the value expected of IndexOf.
      for (int32_t k : In.Query) sum += int64_t(P.order_of_key(k));
      return sum;
    case opWalk:
      for (int32_t k : P) sum += k;
      return sum;
  }
  return sum;
}

int64_t Run(TMultimap& P, const TInput& In, TOperation Op) {
  int64_t sum = 0;
  switch (Op) {
    case opInsert: Fill(P, In); return int64_t(P.size());
    case opDelete:
      // Remove(k, false) takes one entry of the key.
      for (int32_t k : In.Query) {
        const auto it = P.find(k);
        if (it != P.end()) {
          // Erasing through the iterator takes a single entry; erase(k) would take every entry
          // with that key.
          P.erase(it);
          ++sum;
        }
      }
      return sum + int64_t(P.size());
    case opFind:
      for (int32_t k : In.Query) sum += (P.find(k) != P.end()) + (P.find(k + 1) != P.end());
      return sum;
    case opWalk:
      for (const auto& e : P) sum += e.first;
      return sum;
    // opKth and opRank have no multimap version; the table in main keeps them from being paired
    // with it.
    default: return 0;
  }
}

// One operation on a fresh container; the fill is outside the timing except
// for insertion itself.
template <class TContainer>
int64_t Once(const TInput& In, TOperation Op) {
  // The untimed run behind the answer check: its checksum is what Pair compares between the two
  // containers.
  TContainer c;
  if (Op != opInsert) Fill(c, In);
  return Run(c, In, Op);
}

template <class TContainer>
void Timed(benchmark::State& State, const TInput& in, TOperation Op) {
  // Insertion and deletion change the container, so each iteration needs a new one. The other
  // operations only read and can share one that is filled before the loop.
  if (Op == opInsert || Op == opDelete) {
    for (auto _ : State) {
      State.PauseTiming();
      // Held by pointer so that it can be destroyed while the timer is paused. A local container
      // would be destroyed at the end of the loop body, after timing has resumed.
      auto c = std::make_unique<TContainer>();
      if (Op != opInsert) Fill(*c, in);
      State.ResumeTiming();
      benchmark::DoNotOptimize(Run(*c, in, Op));
      State.PauseTiming();
      c.reset();
      State.ResumeTiming();
    }
  } else {
    TContainer c;
    Fill(c, in);
    for (auto _ : State) benchmark::DoNotOptimize(Run(c, in, Op));
  }
  // An item is one key of the input, so for opFind the time per item covers two lookups.
  State.SetItemsProcessed(State.iterations() * int64_t(in.Insert.size()));
  tavex::bench::CountItems(State, int64_t(in.Insert.size()));
}

// A new peer type needs its own overloads of Fill and Run. Input is evaluated as an argument,
// before Timed starts its loop, so making the keys is not timed.
template <class TPeer>
void AddCase(const std::string& Case, const std::string& Peer, bool Sorted, TOperation Op, int Count = Keys()) {
  Pair<int64_t>(
      Case, Peer, [=] { return Once<TIntegerPack>(Input(Sorted, Count), Op); },
      [=] { return Once<TPeer>(Input(Sorted, Count), Op); },
      [=](benchmark::State& State) { Timed<TIntegerPack>(State, Input(Sorted, Count), Op); },
      [=](benchmark::State& State) { Timed<TPeer>(State, Input(Sorted, Count), Op); });
}

}  // namespace

int main(int argc, char** argv) {
  const struct {
    const char* Name;
    TOperation Op;
    // Whether std::multimap is a peer for this operation as well.
    bool Multimap;
  } operations[] = {{"insert", opInsert, true}, {"delete", opDelete, true}, {"find", opFind, true},
                    {"kth", opKth, false},      {"rank", opRank, false},     {"walk", opWalk, true}};
  for (bool sorted : {false, true}) {
    for (const auto& o : operations) {
      const std::string name = std::string("pack_") + o.Name + (sorted ? "_sorted" : "_random");
      AddCase<TPbds>(name, "pbds", sorted, o.Op);
      // Uses the same case name again: Pair adds a second check to the case and a row for this
      // peer, while the tavex row stays registered once.
      if (o.Multimap) AddCase<TMultimap>(name, "multimap", sorted, o.Op);
    }
  }
  // Under --smoke Keys() is 20,000, so these cases run on 200 and 2,000 keys although the suffixes
  // stay the same.
  for (const auto& [suffix, count] : {std::pair{"_1e4", Keys() / 100}, std::pair{"_1e5", Keys() / 10}}) {
    AddCase<TPbds>(std::string("pack_insert_sorted") + suffix, "pbds", true, opInsert, count);
    AddCase<TMultimap>(std::string("pack_insert_sorted") + suffix, "multimap", true, opInsert, count);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
