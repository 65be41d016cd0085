/*
 * Runs the background playlist: it picks songs, moves on when one ends and eases the volume. Awake
 * claims the single instance, resets the shared state and sets initialized only if there are songs
 * and a source. The static calls return early without that flag. Each way of choosing a song ends
 * in PlayCurrent, which starts the source and raises the event; Update then watches for the end of
 * the song and calls Play again.
 */
#include "framework/audio/MusicManager.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(Tavrin::Gameplay::Audio::MusicManager, "Tavrin.Gameplay.Audio.MusicManager")

namespace Tavrin::Gameplay::Audio
{
int MusicManager::playlistIndex = 0;
float MusicManager::songVolume = 1;
float MusicManager::volumeMultiplier = 1;
bool MusicManager::initialized = false;
MusicManager::OnSongChanged MusicManager::onSongChanged;
engine::Ref<MusicManager> MusicManager::_instance;
bool MusicManager::_playing = false;

void MusicManager::Song::BindFields(engine::FieldReader& r)
{
    r.Field("clip", clip);
    r.Field("name", name);
    r.Field("displayName", displayName);
    r.Field("volume", volume);
}

void MusicManager::Playlist::BindFields(engine::FieldReader& r)
{
    r.Field("name", name);
    r.Field("shuffleType", shuffleType);
    r.Field("songs", songs);
}

void MusicManager::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("playOnAwake", playOnAwake);
    r.Field("source", source);
    r.Field("playlists", playlists);
}

void MusicManager::Awake()
{
    // A later manager removes its own object and returns before the reset below, so the playing
    // state of the first one is untouched.
    if (_instance && _instance.Get() != this)
    {
        GetEngine().Destroy(&Owner());
        return;
    }
    _instance = this;
    // Class-wide state starts afresh with each run's manager.
    playlistIndex = 0;
    songVolume = 1;
    volumeMultiplier = 1;
    initialized = false;
    _playing = false;
    if (!Owner().Parent()) GetEngine().DontDestroyOnLoad(&Owner());

    // One playlist without songs is enough to leave initialized false, which keeps the song
    // picking below from ever meeting a count of 0.
    bool empty = playlists.empty();
    for (auto& playlist : playlists)
        empty = empty || playlist.songs.empty();
    if (empty)
    {
        engine::Log::Error("Playlists array is empty or playlist's songs array is empty!");
        return;
    }
    // A source set in scene data wins; otherwise one on the same object is used.
    if (!source) source = GetComponent<engine::audio::AudioSource>();
    initialized = source.Get() != nullptr;
}

void MusicManager::Start()
{
    if (_instance.Get() == this && playOnAwake) Play();
}

MusicManager::Playlist* MusicManager::CurrentPlaylist()
{
    MusicManager* self = Instance();
    if (!self || playlistIndex < 0 || playlistIndex >= int(self->playlists.size())) return nullptr;
    return &self->playlists[std::size_t(playlistIndex)];
}

const MusicManager::Song* MusicManager::CurrentSong()
{
    // Null while nothing has been started. The result points into the playlist's own song list, so
    // it must not be kept across changes to that list.
    Playlist* playlist = CurrentPlaylist();
    return _playing && playlist ? &playlist->CurrentSong() : nullptr;
}

void MusicManager::Play()
{
    Playlist* playlist = initialized ? CurrentPlaylist() : nullptr;
    if (!playlist) return;
    const int count = int(playlist->songs.size());
    // Each order derives the new Index from the playlist's own history. With three songs, Direct
    // goes from 2 to 0 and Reverse from 0 to 2, while Repeat takes PrevIndex, the song started
    // last.
    switch (playlist->shuffleType)
    {
    case ShuffleTypes::Repeat:
        playlist->Index = playlist->PrevIndex < 0 ? 0 : playlist->PrevIndex;
        break;
    case ShuffleTypes::Reverse:
        playlist->Index = playlist->Index - 1 < 0 ? count - 1 : playlist->Index - 1;
        break;
    case ShuffleTypes::Direct:
        playlist->Index = playlist->Index + 1 >= count ? 0 : playlist->Index + 1;
        break;
    case ShuffleTypes::Random:
        // A single song is handled apart, because the redraw below could never find a different
        // index.
        if (count == 1)
            playlist->Index = 0;
        else
        {
            auto& random = Instance()->GetEngine().GetRandom();
            // Redraws until the song differs from the last one. PrevIndex is -1 before the first
            // song, so the first draw is accepted whatever it is.
            do
                playlist->Index = random.Range(0, count);
            while (playlist->Index == playlist->PrevIndex);
        }
        break;
    }
    PlayCurrent();
}

void MusicManager::Play(int index)
{
    Playlist* playlist = initialized ? CurrentPlaylist() : nullptr;
    if (!playlist) return;
    if (index < 0 || index >= int(playlist->songs.size()))
    {
        engine::Log::Error("Index is out of the range!");
        return;
    }
    _playing = false;
    playlist->Index = index;
    PlayCurrent();
}

void MusicManager::Play(const std::string& name)
{
    Playlist* playlist = initialized ? CurrentPlaylist() : nullptr;
    if (!playlist) return;
    // The first song with the name wins; an unknown name leaves the current song playing.
    for (int i = 0; i < int(playlist->songs.size()); ++i)
        if (playlist->songs[std::size_t(i)].name == name)
        {
            Play(i);
            return;
        }
}

void MusicManager::PlayCurrent()
{
    Playlist& playlist = *CurrentPlaylist();
    MusicManager& self = *Instance();
    // From here PrevIndex names the song being started, which is what Repeat replays and Random
    // avoids next time.
    playlist.PrevIndex = playlist.Index;
    const Song& song = playlist.CurrentSong();
    songVolume = song.volume;
    self.source->Stop();
    self.source->SetClip(song.clip);
    self.source->Play();
    _playing = true;
    // Raised last, so listeners that ask for CurrentSong already get the new one.
    onSongChanged.Raise(&self, song);
}

void MusicManager::Pause()
{
    MusicManager* self = Instance();
    if (!initialized || !self) return;
    // Works as a toggle: a second call resumes the song. _playing stays set throughout.
    if (self->source->IsPlaying())
        self->source->Pause();
    else
        self->source->UnPause();
}

void MusicManager::SetPlaylist(int index)
{
    MusicManager* self = Instance();
    if (!initialized || !self) return;
    if (index < 0 || index >= int(self->playlists.size()))
    {
        engine::Log::Error("Index is out of the range!");
        return;
    }
    playlistIndex = index;
    _playing = false;
    // The playlist's own order and remembered Index choose the song, so this need not be the first
    // in the list.
    Play();
}

void MusicManager::SetPlaylist(const std::string& name)
{
    MusicManager* self = Instance();
    if (!initialized || !self) return;
    for (int i = 0; i < int(self->playlists.size()); ++i)
        if (self->playlists[std::size_t(i)].name == name)
        {
            SetPlaylist(i);
            return;
        }
}

void MusicManager::Update()
{
    if (_instance.Get() != this || !initialized) return;
    engine::audio::AudioSource& player = *source;
    if (_playing)
    {
        const auto clip = player.Clip();
        // A song that ran out between two frames has already rewound, so its end counts too.
        const bool ended = !player.IsPlaying() && !player.IsPaused();
        // The next song is picked slightly early: with a length of 180, from 179.984 on.
        if (ended || (clip && player.Time() >= clip.Sound->Length() - 0.016))
        {
            _playing = false;
            Play();
        }
    }
    const float target = songVolume * volumeMultiplier;
    const float volume = player.Volume();
    if (std::fabs(volume - target) > 0.01f)
    {
        // Each frame closes a share of the gap: 0.05 s times 4 is 0.2, so a volume of 0.5 with
        // target 1 moves to 0.6. The clamp stops frames over 0.25 s from overshooting, and
        // unscaled time keeps the easing independent of the time scale.
        const float factor = std::clamp(engine::Time::UnscaledDeltaTime() * VolumeChangeSpeed, 0.f, 1.f);
        player.SetVolume(volume + (target - volume) * factor);
    }
    else
        player.SetVolume(target);
}
} // namespace Tavrin::Gameplay::Audio
