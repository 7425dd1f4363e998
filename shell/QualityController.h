#pragma once
// The engine's two frame-rate modes: a low-power mode while the web view covers the
// screen and an interactive mode for AR scenes. Each logs its name at info.
//   SpeedUpMorvel()   "SpeedUp Morvel"   60 frames per second, no vertical sync, physics step 0.05
//   s SlowDownMorvel()  "SlowDown Morvel"   6 frames per second, no vertical sync, physics step 1 s
// (Without vertical sync the target frame rate governs.)
class QualityController {
public:
    QualityController() = delete;

    static void SpeedUpMorvel();
    static void SlowDownMorvel();
};
