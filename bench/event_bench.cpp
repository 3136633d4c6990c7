// Raising an event: the empty case must cost nothing, and ten subscribers stay cheap.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/event.h"

namespace {

struct Counter {
  long total = 0;
  void Add(int value) { total += value; }
};

void BM_EventRaise(benchmark::State& state) {
  Engine::Event<int> event;
  std::vector<Counter> counters(static_cast<size_t>(state.range(0)));
  for (Counter& c : counters) event.Subscribe(&c, &Counter::Add);
  for (auto _ : state) {
    event.Invoke(1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventRaise)->Arg(0)->Arg(10);

}  // namespace
