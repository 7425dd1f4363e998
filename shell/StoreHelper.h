#pragma once
// The store page for rating the app and the share sheet with a recommendation text.
//   AppRate()       opens "market://details?id=" followed by the app's identifier
//   AppRecommend()  shares, in the current language, the subject "morvel_recommend_title"
//                   and the text "morvel_recommend_text", two line feeds, "iOS: " and the
//                   iOS store address, two line feeds, "Android: " and the Android store
//                   address; no file
// The two store addresses are deployment settings of the build.
class StoreHelper {
public:
    StoreHelper() = delete;

    static void AppRate();
    static void AppRecommend();

private:
    static const char* const IOS_STORE_URL;
    static const char* const ANDROID_STORE_URL;
};
