/*
 * Each mode sets the same three timing values, so either can follow the other and none of those
 * values is left over from before.
 */
#include "shell/QualityController.h"

#include "platform/core/Log.h"
#include "platform/engine/Time.h"

void QualityController::SpeedUpMorvel() {
    Engine::Log::Info("SpeedUp Morvel");
    Engine::Time::SetTargetFrameRate(60);
    Engine::Time::SetVSyncCount(0);
    Engine::Time::SetFixedDeltaTime(0.05f);
}

void QualityController::SlowDownMorvel() {
    Engine::Log::Info("SlowDown Morvel");
    Engine::Time::SetTargetFrameRate(6);
    Engine::Time::SetVSyncCount(0);
    Engine::Time::SetFixedDeltaTime(1.0f);
}
