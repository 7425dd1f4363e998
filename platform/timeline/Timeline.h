#pragma once
// Timeline assets: a timeline is a list of tracks, a track a list of clips placed in
// time, and each clip holds the asset that makes its playable when a director builds
// its graph. Timelines are scene data, read inline where a component declares one:
//
//   "playableAsset": {
//     "duration": 6.0,                      // optional; else the end of the last clip
//     "tracks": [
//       { "type": "TextSwitcherTrack", "name": "Subtitles", "muted": false,
//         <the track type's own fields>,
//         "clips": [ { "start": 0, "duration": 3, "easeIn": 0.25, "easeOut": 0.25,
//                      "name": "Line 1", <the clip asset's own fields> } ] } ] }
//
// Track types are registered by name with the type of their clips' asset
// (RegisterTrackType); both declare their own fields with DeclareFields.
//
// Clip weights: 0 outside [start, start + duration); inside, 1 for a clip whose asset
// does not blend. A blending clip ramps linearly from 0 over its ease-in (or over its
// overlap with the clip before it on the track, when that is longer) and down to 0 over
// its ease-out (or its overlap with the next clip), so two overlapping clips cross-fade
// with weights that sum to 1.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/SceneData.h"
#include "platform/timeline/Playable.h"

namespace Engine {

enum class ClipCaps : unsigned {
    None = 0,
    Blending = 1,  // overlapping clips cross-fade; ease-in and ease-out apply
};

// What a clip plays: it makes the clip's playable when the graph is built.
class ClipAsset {
public:
    virtual ~ClipAsset() = default;
    std::string name;  // the asset's own name; a clip asset may take it from what it plays
    virtual Playable& CreatePlayable(PlayableGraph& graph, SceneObject& owner) = 0;
    virtual ClipCaps clipCaps() const { return ClipCaps::None; }
};

struct TimelineClip {
    std::string displayName;
    double start = 0.0;
    double duration = 0.0;
    double easeInDuration = 0.0;
    double easeOutDuration = 0.0;
    // Overlaps with the neighbouring clips of the track (set when the track is read).
    double blendInDuration = 0.0;
    double blendOutDuration = 0.0;
    std::shared_ptr<ClipAsset> asset;

    double end() const { return start + duration; }
    bool Contains(double time) const { return time >= start && time < end(); }
    // The clip's weight at the director's time (see the weights above).
    float WeightAt(double time) const;
};

class TimelineTrack {
public:
    virtual ~TimelineTrack() = default;

    std::string name;
    bool muted = false;  // a muted track builds nothing
    std::vector<TimelineClip> clips;

    // Makes the playable that mixes the track's clips, with one input per clip. The
    // default is the default mixer: a playable without a behaviour, so only the clips'
    // own behaviours act.
    virtual Playable& CreateTrackMixer(PlayableGraph& graph, SceneObject& owner, int inputCount);

    // Computes the clips' blend durations from their overlaps (clips sorted by start).
    void UpdateBlends();
};

class Timeline {
public:
    double duration = 0.0;  // <= 0: the end of the last clip
    std::vector<std::shared_ptr<TimelineTrack>> tracks;

    double Duration() const;
    TimelineTrack* FindTrack(std::string_view name) const;

    static void DeclareFields(FieldSet<Timeline>& f) {
        f("duration", &Timeline::duration)("tracks", &Timeline::tracks);
    }
};

// ---- track types ---------------------------------------------------------------------

struct TrackType {
    std::string name;
    std::function<std::shared_ptr<TimelineTrack>()> makeTrack;
    std::function<std::shared_ptr<ClipAsset>()> makeClip;
    // Read the type's own fields (the keys that are not the common ones); an unknown key
    // fails the load.
    std::function<void(TimelineTrack&, const FieldValue&, LoadContext&)> readTrack;
    std::function<void(ClipAsset&, const FieldValue&, LoadContext&)> readClip;
};

// The registered track types (code, not state: registering a name again changes nothing).
const TrackType* FindTrackType(std::string_view name);
void AddTrackType(TrackType type);

namespace TimelineData {
void ReadTrackFields(const std::vector<FieldDecl>& fields, void* track, const FieldValue& j,
                     LoadContext& ctx, std::string_view typeName);
void ReadClipFields(const std::vector<FieldDecl>& fields, void* clip, const FieldValue& j,
                    LoadContext& ctx, std::string_view typeName);
template <class T>
const std::vector<FieldDecl>& FieldsOf() {
    static const std::vector<FieldDecl> none;
    if constexpr (DeclaresFields<T>) {
        return StructFields<T>();
    } else {
        return none;
    }
}
}  // namespace TimelineData

template <class Track, class Clip>
void RegisterTrackType(std::string name) {
    static_assert(std::is_base_of_v<TimelineTrack, Track>);
    static_assert(std::is_base_of_v<ClipAsset, Clip>);
    if (FindTrackType(name)) return;
    TrackType t;
    t.name = name;
    t.makeTrack = [] { return std::make_shared<Track>(); };
    t.makeClip = [] { return std::make_shared<Clip>(); };
    t.readTrack = [name](TimelineTrack& track, const FieldValue& j, LoadContext& ctx) {
        TimelineData::ReadTrackFields(TimelineData::FieldsOf<Track>(),
                                      static_cast<void*>(&static_cast<Track&>(track)), j, ctx,
                                      name);
    };
    t.readClip = [name](ClipAsset& clip, const FieldValue& j, LoadContext& ctx) {
        TimelineData::ReadClipFields(TimelineData::FieldsOf<Clip>(),
                                     static_cast<void*>(&static_cast<Clip&>(clip)), j, ctx,
                                     name + " clip");
    };
    AddTrackType(std::move(t));
}

template <>
struct FieldCodec<std::shared_ptr<TimelineTrack>> {
    static void Read(const FieldValue& j, std::shared_ptr<TimelineTrack>& out, LoadContext& ctx);
};

template <>
struct FieldCodec<std::shared_ptr<Timeline>> {
    static void Read(const FieldValue& j, std::shared_ptr<Timeline>& out, LoadContext& ctx);
};

}  // namespace Engine
