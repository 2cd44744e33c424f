// Times what the telemetry adds to each simulation step on the program's thread: the packet of a
// step, the recording's row, and handing the row to the recorder (whose thread writes it to a
// sink that throws it away).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "telemetry/outgauge_packet.h"
#include "telemetry/recording_csv.h"
#include "telemetry/recording_writer.h"

namespace zendrov {
namespace {

StepSample busyStep(int64_t step) {
    StepSample sample;
    sample.step = step;
    sample.timeMs = static_cast<uint32_t>(step * 16);
    sample.state.rpm = 5000 + static_cast<int32_t>(step % 2000);
    sample.state.speedKmh = 87.654f;
    sample.state.gear = 4;
    sample.state.nitroReserve = 150;
    sample.rpmLimit = 7500;
    sample.nitroStrength = 10;
    sample.throttle = true;
    sample.nitroFiring = true;
    return sample;
}

void BM_OutGaugePacket(benchmark::State& bench) {
    int64_t step = 0;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(encodeOutGauge(outGaugeFieldsFor(busyStep(++step))));
    }
}
BENCHMARK(BM_OutGaugePacket);

void BM_RecordingRow(benchmark::State& bench) {
    std::string row;
    int64_t step = 0;
    for (auto _ : bench) {
        row.clear();
        appendRecordingRow(row, busyStep(++step));
        benchmark::DoNotOptimize(row.data());
    }
}
BENCHMARK(BM_RecordingRow);

class DiscardingSink final : public RecordingSink {
  public:
    WriteResult write(std::string_view bytes) override { return {bytes.size(), {}}; }
    void cutTo(uint64_t) override {}
    std::string close() override { return {}; }
};

void BM_RecorderAppend(benchmark::State& bench) {
    RecordingWriter recorder(std::make_unique<DiscardingSink>());
    std::string row;
    appendRecordingRow(row, busyStep(1));
    for (auto _ : bench) {
        recorder.append(row);
    }
}
BENCHMARK(BM_RecorderAppend);

}  // namespace
}  // namespace zendrov

BENCHMARK_MAIN();
