/*
 * Declares a music player that callers steer through static functions, without holding the
 * component. Those functions act on the one live instance and its current playlist, whose songs
 * and order come from scene data. The play position is kept in each playlist, so switching away
 * and back does not lose it.
 */
#pragma once
// Songs from named playlists in one of four orders, with the volume eased toward the song's own.
// One manager lives for the whole run; a second one destroys itself.
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/audio/AudioSource.h"

#include <string>
#include <vector>

namespace Tavrin::Gameplay::Audio
{
class MusicManager : public engine::Component
{
    ENGINE_TYPE(MusicManager, engine::Component)
public:
    static constexpr float VolumeChangeSpeed = 4.0f;

    enum class ShuffleTypes
    {
        Random = 0,
        Direct = 1,
        Reverse = 2,
        Repeat = 3,
    };

    struct Song
    {
        engine::audio::AudioClip clip;
        std::string name;
        std::string displayName;
        float volume = 1;
        void BindFields(engine::FieldReader& r);
    };

    struct Playlist
    {
        std::string name;
        ShuffleTypes shuffleType = ShuffleTypes::Random;
        std::vector<Song> songs;
        int Index = 0;
        // -1 means no song of this playlist has been started yet.
        int PrevIndex = -1;
        // Throws if Index is outside the list.
        const Song& CurrentSong() const { return songs.at(std::size_t(Index)); }
        void BindFields(engine::FieldReader& r);
    };

    using OnSongChanged = engine::Event<MusicManager*, const Song&>;

    void BindFields(engine::FieldReader& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    static MusicManager* Instance() { return _instance.Get(); }
    static bool Playing() { return _playing; }
    static void Play();
    static void Play(int index);
    static void Play(const std::string& name);
    static void Pause();
    // Sets only the target; Update moves the source toward it over the next frames.
    static void ChangeVolume(float newVolume) { volumeMultiplier = newVolume; }
    static void ResetVolume() { volumeMultiplier = 1; }
    // Null until a song has started. A paused song still counts as current.
    static const Song* CurrentSong();
    static Playlist* CurrentPlaylist();
    static void SetPlaylist(int index);
    static void SetPlaylist(const std::string& name);

    bool playOnAwake = true;
    engine::Ref<engine::audio::AudioSource> source;
    std::vector<Playlist> playlists;

    static int playlistIndex;
    static float songVolume;
    static float volumeMultiplier;
    // True once Awake has found songs in every playlist and a source; Play, Pause and SetPlaylist
    // do nothing before that.
    static bool initialized;
    static OnSongChanged onSongChanged;

private:
    static void PlayCurrent();

    static engine::Ref<MusicManager> _instance;
    static bool _playing;
};
} // namespace Tavrin::Gameplay::Audio
