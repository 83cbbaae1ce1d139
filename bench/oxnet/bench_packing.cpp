// Packed values and frames: per-value cost of ZInt and XInt, 1000 texts through ZStrings and
// XStrings, a 100-byte frame built and parsed, and the cost per value of reading k values
// off one text (flat from k = 10 to k = 10000 when the readers are linear).
#include <benchmark/benchmark.h>

#include <random>

#include "OxNet_Core.h"

namespace {

std::vector<int> Values(size_t n) {
  std::mt19937 rng(11);
  std::vector<int> v(n);
  // A mix of lengths: ids and types (one byte), ports (three), addresses (five).
  for (size_t i = 0; i < n; ++i) {
    switch (i % 4) {
      case 0: v[i] = static_cast<int>(rng() % 64); break;
      case 1: v[i] = static_cast<int>(rng() % 65536); break;
      case 2: v[i] = -static_cast<int>(rng() % 10000); break;
      default: v[i] = static_cast<int>(rng()); break;
    }
  }
  return v;
}

std::vector<std::string> Texts(size_t n) {
  std::vector<std::string> t(n);
  for (size_t i = 0; i < n; ++i) t[i] = "Player name " + std::to_string(i);
  return t;
}

void BM_ZInt(benchmark::State& state) {
  const std::vector<int> v = Values(1024);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(OxNetPack::ZInt(v[i++ & 1023]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ZInt);

void BM_XInt(benchmark::State& state) {
  std::vector<std::string> packed;
  for (int v : Values(1024)) packed.push_back(OxNetPack::ZInt(v) + "rest");
  size_t i = 0;
  for (auto _ : state) {
    std::string var = packed[i++ & 1023];
    benchmark::DoNotOptimize(OxNetPack::XInt(var));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_XInt);

// k values read off one text: time per value must not grow with k.
void BM_XInts(benchmark::State& state) {
  const std::string packed = OxNetPack::ZInts(Values(static_cast<size_t>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(OxNetPack::XInts(packed));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_XInts)->Arg(10)->Arg(1000)->Arg(10000);

void BM_GetIntNR_Last(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  const std::string packed = OxNetPack::ZInts(Values(static_cast<size_t>(k)));
  for (auto _ : state) benchmark::DoNotOptimize(OxNetPack::GetIntNR(packed, k - 1));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GetIntNR_Last)->Arg(10)->Arg(10000);

void BM_ZStrings(benchmark::State& state) {
  const std::vector<std::string> t = Texts(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(OxNetPack::ZStrings(t));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZStrings)->Arg(1000);

void BM_XStrings(benchmark::State& state) {
  const std::string packed = OxNetPack::ZStrings(Texts(static_cast<size_t>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(OxNetPack::XStrings(packed));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_XStrings)->Arg(10)->Arg(1000)->Arg(10000);

// A host (id 1) with joiner 2, whose 100-byte frames it parses and queues.
struct HostOfOne {
  HostOfOne() {
    OxNet_ResetModule();
    OrvexNet::OpenNetworkInterface();
    OxNetMy->Net_ID = 1;
    OxNet->Host = OxNet->Me;
    joiner = OxNetClient::Create(2, 0x7F000001, 40000, "", "");
  }
  ~HostOfOne() { OxNet_ResetModule(); }
  OxNetClientPtr joiner;
};

const std::string kData(97, 'd');  // with a three-byte header: a 100-byte payload

void BM_FrameBuild(benchmark::State& state) {
  HostOfOne host;
  for (auto _ : state) benchmark::DoNotOptimize(OxNet->SendTCPData(5, kData, nullptr, 2, 1));
}
BENCHMARK(BM_FrameBuild);

void BM_FrameParse(benchmark::State& state) {
  HostOfOne host;
  const std::string payload = OxNetPack::ZInt(1) + OxNetPack::ZInt(5) + OxNetPack::ZInt(2) + kData;
  for (auto _ : state) {
    OxNet->FixTCPMessage(payload, host.joiner->IP, host.joiner->TCP_Port, *host.joiner);
    benchmark::DoNotOptimize(OrvexNet::GetMessageType(5));
  }
}
BENCHMARK(BM_FrameParse);

void BM_FrameBuildAndParse(benchmark::State& state) {
  HostOfOne host;
  for (auto _ : state) {
    const std::string frame = OxNetPack::ShortToString(100) + OxNetPack::ZInt(1) + OxNetPack::ZInt(5) +
                              OxNetPack::ZInt(2) + kData;
    const int length = OxNetPack::StringToShort(frame.substr(0, 2));
    OxNet->FixTCPMessage(frame.substr(2, static_cast<size_t>(length)), host.joiner->IP, host.joiner->TCP_Port,
                         *host.joiner);
    benchmark::DoNotOptimize(OrvexNet::GetMessageType(5));
  }
}
BENCHMARK(BM_FrameBuildAndParse);

}  // namespace
