// The public list under a flood. The game's poll of its codes in one lobby frame, none of
// them waiting, behind what a flood leaves in the list: nothing, one flooder's full
// allowance, that and the full allowance of made-up ids, and the 100000 records that an
// unbounded list held after some 30 s of flood; and the cost of queuing a message whose
// sender's allowance is full, so that its oldest goes, alone and behind other full allowances.
#include <benchmark/benchmark.h>

#include "OxNet_Commands_Basic.h"
#include "OxNet_Core.h"

namespace {

// A host (own id 1) with joiners 2 and 3, and an empty public list.
void MakeHost() {
  OxNet_ResetModule();
  OrvexNet::OpenNetworkInterface();
  OxNetMy->Net_ID = 1;
  OxNet->Host = OxNet->Me;
  OxNet->MeHost = 1;
  for (int id : {2, 3}) OxNetClient::Create(id, 0x7F000001, 4000 + id, "", "");
}

void Queue(int from) { OxNetMessage::Create(99, from, 1, -12345, std::string(200, 'x'), 0x7F000001, 4000)->AddPublic(); }

// range(0): records waiting; range(1): 1 when they pass the allowances, 0 when they are put
// straight at the front, as an unbounded list held them.
void BM_PollLobbyFrame(benchmark::State& state) {
  MakeHost();
  for (int i = 0; i < state.range(0); ++i) {
    const int from = i % 2 ? 2 : 1000 + i;
    if (state.range(1))
      Queue(from);
    else
      OxNetList.AddFirst(OxNetMessage::Create(99, from, 1, -12345, std::string(200, 'x'), 0x7F000001, 4000));
  }
  state.counters["waiting"] = OxNetList.Count();
  for (auto _ : state) {
    int got = OxNet_NewClient() + OxNet_ClientDisconnect();
    for (int code : {8, 7, 22, 21, 20, 23, 9, 11, 6, 24, 5}) got += OxNet_Receive(code);
    benchmark::DoNotOptimize(got);
  }
  OxNet_ResetModule();
}
BENCHMARK(BM_PollLobbyFrame)->Args({0, 1})->Args({256, 1})->Args({1000, 1})->Args({100000, 0});

// range(0): records of other allowances (peer 3 and made-up ids, in turn) that wait behind the
// flooder's: its oldest is found past them.
void BM_QueueOverAFullAllowance(benchmark::State& state) {
  MakeHost();
  for (int i = 0; i < state.range(0); ++i) Queue(i % 2 ? 3 : 1000 + i);
  for (int i = 0; i < OxNetPublicList::MaxCount; ++i) Queue(2);
  for (auto _ : state) Queue(2);
  state.SetItemsProcessed(state.iterations());
  OxNet_ResetModule();
}
BENCHMARK(BM_QueueOverAFullAllowance)->Arg(0)->Arg(2 * OxNetPublicList::MaxCount);

}  // namespace
