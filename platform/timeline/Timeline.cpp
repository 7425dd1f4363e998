/*
 * Turns scene data into timelines and answers the timing questions asked while one plays. The
 * track codec looks a type up in the registry, makes the track and its clip assets through that
 * type's functions, and derives the blends once all clips are in place. Clip weights are then
 * computed on demand from those stored durations, so a change to a clip's start or duration needs
 * UpdateBlends again.
 */
#include "platform/timeline/Timeline.h"

#include <algorithm>
#include <map>

namespace Engine {

namespace {

// Built on first use, so a registration made during static initialization finds it ready. The
// transparent comparator lets a string_view be looked up without making a string.
std::map<std::string, TrackType, std::less<>>& TrackTypes() {
    static std::map<std::string, TrackType, std::less<>> types;
    return types;
}

// Zero passes; only values below it are refused.
double ReadSeconds(const FieldValue& j, LoadContext& ctx, const char* key) {
    if (!j.isNumber()) ctx.Fail(std::string("\"") + key + "\" must be a number of seconds");
    double v = j.AsDouble();
    if (v < 0.0) ctx.Fail(std::string("\"") + key + "\" must not be negative");
    return v;
}

}  // namespace

float TimelineClip::WeightAt(double time) const {
    if (!Contains(time)) return 0.0f;
    if (!asset ||
        (static_cast<unsigned>(asset->clipCaps()) & static_cast<unsigned>(ClipCaps::Blending)) == 0)
        return 1.0f;
    double w = 1.0;
    // Ease and overlap do not add up: the longer one sets the ramp. With start 2, an ease-in of
    // 0.5 and an overlap of 1, the ramp lasts 1 second, so the weight at 2.25 is 0.25.
    const double in = std::max(easeInDuration, blendInDuration);
    const double out = std::max(easeOutDuration, blendOutDuration);
    // Both ramps may cover the same moment in a short clip; the smaller weight wins.
    if (in > 0.0 && time < start + in) w = std::min(w, (time - start) / in);
    if (out > 0.0 && time > end() - out) w = std::min(w, (end() - time) / out);
    return static_cast<float>(std::clamp(w, 0.0, 1.0));
}

Playable& TimelineTrack::CreateTrackMixer(PlayableGraph& graph, SceneObject& /*owner*/,
                                          int inputCount) {
    return graph.CreatePlayable(inputCount);
}

void TimelineTrack::UpdateBlends() {
    // The stable sort keeps clips with equal starts in their listed order. Sorting must come
    // first, because only neighbours are compared below.
    std::stable_sort(clips.begin(), clips.end(), [](const TimelineClip& a, const TimelineClip& b) {
        return a.start < b.start;
    });
    // Cleared first so that a repeated call does not keep overlaps that no longer exist.
    for (auto& c : clips) c.blendInDuration = c.blendOutDuration = 0.0;
    for (std::size_t i = 1; i < clips.size(); ++i) {
        TimelineClip& prev = clips[i - 1];
        TimelineClip& next = clips[i];
        // Clips at 0 to 3 and 2 to 5 give min(3, 5) - 2 = 1 second of cross-fade. Clips that only
        // touch give 0 and get no blend.
        const double overlap = std::min(prev.end(), next.end()) - next.start;
        if (overlap <= 0.0) continue;
        prev.blendOutDuration = std::max(prev.blendOutDuration, overlap);
        next.blendInDuration = std::max(next.blendInDuration, overlap);
    }
}

double Timeline::Duration() const {
    // Without a set duration, the latest clip end over all tracks counts, muted tracks included; a
    // timeline without clips gives 0.
    if (duration > 0.0) return duration;
    double end = 0.0;
    for (const auto& t : tracks) {
        if (!t) continue;
        for (const auto& c : t->clips) end = std::max(end, c.end());
    }
    return end;
}

// With duplicate names the first track wins. The timeline keeps ownership of the result.
TimelineTrack* Timeline::FindTrack(std::string_view name) const {
    for (const auto& t : tracks) {
        if (t && t->name == name) return t.get();
    }
    return nullptr;
}

const TrackType* FindTrackType(std::string_view name) {
    auto& types = TrackTypes();
    auto it = types.find(name);
    return it == types.end() ? nullptr : &it->second;
}

void AddTrackType(TrackType type) {
    auto& types = TrackTypes();
    // The key is a copy of its own, since the type that holds the name is moved from in the next
    // statement.
    std::string key = type.name;
    // An existing entry stays as it is, so pointers handed out by FindTrackType remain valid.
    types.emplace(std::move(key), std::move(type));
}

namespace TimelineData {

void ReadTrackFields(const std::vector<FieldDecl>& fields, void* track, const FieldValue& j,
                     LoadContext& ctx, std::string_view typeName) {
    // The listed keys are the common ones, which the track codec reads itself.
    ReadDeclaredFields(fields, track, j, ctx, typeName, {"type", "name", "muted", "clips"});
}

void ReadClipFields(const std::vector<FieldDecl>& fields, void* clip, const FieldValue& j,
                    LoadContext& ctx, std::string_view typeName) {
    ReadDeclaredFields(fields, clip, j, ctx, typeName,
                       {"start", "duration", "easeIn", "easeOut", "name"});
}

}  // namespace TimelineData

void FieldCodec<std::shared_ptr<TimelineTrack>>::Read(const FieldValue& j,
                                                      std::shared_ptr<TimelineTrack>& out,
                                                      LoadContext& ctx) {
    if (!j.isObject() || !j.Contains("type") || !j.Member("type").isString())
        ctx.Fail("a timeline track needs a \"type\": " + j.Dump());
    const std::string typeName = j.Member("type").AsString();
    const TrackType* type = FindTrackType(typeName);
    // The lines below use the type without another check, so they rely on Fail not returning.
    if (!type) ctx.Fail("unknown timeline track type '" + typeName + "'");
    auto track = type->makeTrack();
    if (j.Contains("name")) FieldCodec<std::string>::Read(j.Member("name"), track->name, ctx);
    if (j.Contains("muted")) FieldCodec<bool>::Read(j.Member("muted"), track->muted, ctx);
    type->readTrack(*track, j, ctx);
    if (j.Contains("clips")) {
        const FieldValue clips = j.Member("clips");
        if (!clips.isList()) ctx.Fail("\"clips\" of a track must be a list");
        track->clips.reserve(clips.size());
        for (std::size_t i = 0; i < clips.size(); ++i) {
            const FieldValue cj = clips[i];
            if (!cj.isObject()) ctx.Fail("a timeline clip must be an object: " + cj.Dump());
            TimelineClip clip;
            if (cj.Contains("name"))
                FieldCodec<std::string>::Read(cj.Member("name"), clip.displayName, ctx);
            if (cj.Contains("start")) clip.start = ReadSeconds(cj.Member("start"), ctx, "start");
            if (cj.Contains("duration"))
                clip.duration = ReadSeconds(cj.Member("duration"), ctx, "duration");
            if (cj.Contains("easeIn"))
                clip.easeInDuration = ReadSeconds(cj.Member("easeIn"), ctx, "easeIn");
            if (cj.Contains("easeOut"))
                clip.easeOutDuration = ReadSeconds(cj.Member("easeOut"), ctx, "easeOut");
            // Each clip gets an asset of its own, made before its fields are read into it.
            clip.asset = type->makeClip();
            type->readClip(*clip.asset, cj, ctx);
            track->clips.push_back(std::move(clip));
        }
    }
    track->UpdateBlends();
    // Assigned last, so a load that fails midway leaves the caller's pointer untouched.
    out = std::move(track);
}

void FieldCodec<std::shared_ptr<Timeline>>::Read(const FieldValue& j,
                                                 std::shared_ptr<Timeline>& out, LoadContext& ctx) {
    // An explicit null clears the reference instead of making an empty timeline.
    if (j.isNull()) {
        out.reset();
        return;
    }
    auto timeline = std::make_shared<Timeline>();
    FieldCodec<Timeline>::Read(j, *timeline, ctx);
    out = std::move(timeline);
}

}  // namespace Engine
