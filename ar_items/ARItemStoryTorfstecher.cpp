/*
 * Runs the quiz as one routine over a table whose rows pair the object to pick with the timeline
 * that follows it. The routine and the clicks meet in _targetPoi: the routine sets it and waits
 * frame by frame while it is set, and StoryPoiClicked clears it on the right pick, which lets the
 * routine go on. Stopping the script clears it too, so later picks have no effect.
 */
#include "ar_items/ARItemStoryTorfstecher.h"

#include <array>

namespace AugmentedReality::Items {

void ARItemStoryTorfstecher::DeclareFields(Engine::FieldSet<ARItemStoryTorfstecher>& f) {
    f("triggerTorfspaten", &ARItemStoryTorfstecher::triggerTorfspaten);
    f("triggerTorfsode", &ARItemStoryTorfstecher::triggerTorfsode);
    f("triggerMost", &ARItemStoryTorfstecher::triggerMost);
    f("triggerSchubkarren", &ARItemStoryTorfstecher::triggerSchubkarren);
    f("triggerSchnur", &ARItemStoryTorfstecher::triggerSchnur);
    f("playerTorfspaten", &ARItemStoryTorfstecher::playerTorfspaten);
    f("playerSchubkarren", &ARItemStoryTorfstecher::playerSchubkarren);
    f("playerMost", &ARItemStoryTorfstecher::playerMost);
    f("playerTorfsode", &ARItemStoryTorfstecher::playerTorfsode);
    f("playerVerabschiedung", &ARItemStoryTorfstecher::playerVerabschiedung);
    f("playerFalsch", &ARItemStoryTorfstecher::playerFalsch);
    f("playerRichtig", &ARItemStoryTorfstecher::playerRichtig);
}

void ARItemStoryTorfstecher::StopPlayScript() {
    // The routine is stopped first; after that it can no longer set the target or the input flag
    // again.
    ARItemStoryDefault::StopPlayScript();
    _targetPoi = nullptr;
    SetWaitForInput(false);
}

void ARItemStoryTorfstecher::StoryPoiClicked(Poi::StoryPoi* storyPoi) {
    if (!_targetPoi || IsPlaying(playerFalsch.get())) return;
    // A null pick differs from the target as well and counts as wrong. The target stays set, so
    // the question remains open.
    if (storyPoi != _targetPoi.get()) {
        if (Engine::TimelineDirector* falsch = playerFalsch.get())
            PlayDirector(*falsch, "playerFalsch");
        return;
    }
    // The routine notices the cleared target only when it next resumes, so the input flag is
    // lowered here without waiting for it.
    _targetPoi = nullptr;
    SetWaitForInput(false);
}

Engine::Routine ARItemStoryTorfstecher::PlayScript() {
    co_await PlayAndWait(playerStart, "playerStart");

    struct Question {
        // Pointers to members let one static table serve every instance; the loop resolves them
        // against this.
        Engine::Ref<Poi::StoryPoi> ARItemStoryTorfstecher::*object;
        Engine::Ref<Engine::TimelineDirector> ARItemStoryTorfstecher::*next;
        const char* nextName;
    };
    // The row order carries the story: the timeline a row plays belongs to the object the next row
    // asks for. Row one waits for triggerSchnur and plays playerTorfspaten, then row two waits for
    // triggerTorfspaten.
    static constexpr std::array<Question, 5> QUESTIONS{{
        {&ARItemStoryTorfstecher::triggerSchnur, &ARItemStoryTorfstecher::playerTorfspaten,
         "playerTorfspaten"},
        {&ARItemStoryTorfstecher::triggerTorfspaten, &ARItemStoryTorfstecher::playerSchubkarren,
         "playerSchubkarren"},
        {&ARItemStoryTorfstecher::triggerSchubkarren, &ARItemStoryTorfstecher::playerMost,
         "playerMost"},
        {&ARItemStoryTorfstecher::triggerMost, &ARItemStoryTorfstecher::playerTorfsode,
         "playerTorfsode"},
        {&ARItemStoryTorfstecher::triggerTorfsode, &ARItemStoryTorfstecher::playerVerabschiedung,
         "playerVerabschiedung"},
    }};
    for (const Question& q : QUESTIONS) {
        _targetPoi = this->*q.object;
        while (_targetPoi) {
            // Set anew each frame, so the flag drops while the retry line plays and rises again
            // after it.
            SetWaitForInput(!IsPlaying(playerFalsch.get()));
            co_await Engine::WaitFrame{};
        }
        co_await PlayAndWait(playerRichtig, "playerRichtig", false);
        co_await PlayAndWait(this->*q.next, q.nextName);
    }
    playCoroutine = {};
}

}  // namespace AugmentedReality::Items
