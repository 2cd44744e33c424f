#pragma once

// The engine's voice: a V12 recorded at steady engine speeds from idle to the limiter, once on
// load and once on the overrun, each as a seamless loop (the layers of audio/engine_voice.h).
// The exhaust, the intake and the block resonate at the same frequencies in every layer, as they
// do on a real engine; only the firing rate and its harmonics move with the engine speed. On load
// the engine is loud and rough with intake roar; on the overrun it is thin, quieter, and burbles.

#include <array>

#include "audio/engine_voice.h"
#include "synthesis.h"

namespace zendrov::sounds {

/// Every layer, as kVoiceLayers orders them: samples in -1..1, kVoiceLoopFrames each, the last
/// one leading into the first. All share one scale, so their levels keep their relation.
std::array<Signal, kVoiceLayerCount> synthesizeEngineVoice();

}  // namespace zendrov::sounds
