/*
 * Opens the app's store page and shares a localized recommendation; the two addresses come from
 * build macros, and a build without either of them stops with an error.
 */
#include "shell/StoreHelper.h"

#include <string>

#include "localization/Localization.h"
#include "platform/core/Application.h"
#include "platform/device/ShareSheet.h"

#ifndef VOSPERA_IOS_STORE_URL
#error "VOSPERA_IOS_STORE_URL must be defined by the build (the app's iOS store page)"
#endif
#ifndef VOSPERA_ANDROID_STORE_URL
#error "VOSPERA_ANDROID_STORE_URL must be defined by the build (the app's Android store page)"
#endif

const char* const StoreHelper::IOS_STORE_URL = VOSPERA_IOS_STORE_URL;
const char* const StoreHelper::ANDROID_STORE_URL = VOSPERA_ANDROID_STORE_URL;

void StoreHelper::AppRate() {
    Engine::Application::OpenURL("market://details?id=" + Engine::Application::Identifier());
}

void StoreHelper::AppRecommend() {
    Engine::ShareContent share;
    share.subject = Localization::GetText("morvel_recommend_title");
    // The localized text comes first in the chain so that each + joins onto a string; two plain
    // character pointers could not be added.
    share.text = Localization::GetText("morvel_recommend_text") + "\n\niOS: " + IOS_STORE_URL +
                 "\n\nAndroid: " + ANDROID_STORE_URL;
    Engine::ShareSheet::Share(share);
}
