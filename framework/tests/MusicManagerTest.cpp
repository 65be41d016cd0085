/*
 * Checks which song the music manager plays next and when one sound may interrupt another. The
 * manager is reached through static calls that act on a single living instance, so the tests build
 * it with a helper and then use the class itself. Songs are generated tones of a known length,
 * which lets simulated time bring a song to its end. The sound container is judged by the clip its
 * audio source holds after each request.
 */
#include "framework/audio/MusicManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/testing/TestEngine.h"
#include "framework/audio/SoundContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::audio::AudioClip;
using engine::audio::AudioSource;
using Tavrin::Gameplay::Audio::MusicManager;
using Tavrin::Gameplay::Audio::SoundContainer;

namespace
{
// One sample value repeated for the whole length: 0.2 s at 48000 samples a second gives 9600
// samples.
AudioClip Tone(const std::string& name, double seconds = 10)
{
    return AudioClip(std::make_shared<engine::audio::Clip>(
        name, 1, 48000, std::vector<float>(std::size_t(seconds * 48000), 0.1f)));
}

MusicManager* MakeManager(engine::testing::TestEngine& e, MusicManager::ShuffleTypes order, int songs,
                          double seconds = 10)
{
    engine::GameObject* o = e->CreateObject("Music");
    // The object stays off until the playlist is in place, so the manager wakes with its songs
    // already there. With playOnAwake off, nothing plays until a test asks for it.
    o->SetActive(false);
    o->AddComponent<AudioSource>();
    auto* manager = o->AddComponent<MusicManager>();
    manager->playOnAwake = false;
    MusicManager::Playlist playlist;
    playlist.name = "main";
    playlist.shuffleType = order;
    for (int i = 0; i < songs; ++i)
        playlist.songs.push_back(
            {Tone("song" + std::to_string(i), seconds), "song" + std::to_string(i), "", 1});
    manager->playlists.push_back(playlist);
    o->SetActive(true);
    return manager;
}

// Each Play() without an index moves on by the playlist's own order, and the index it chose is
// read back straight away.
std::vector<int> NextSongs(int count)
{
    std::vector<int> order;
    for (int i = 0; i < count; ++i)
    {
        MusicManager::Play();
        order.push_back(MusicManager::CurrentPlaylist()->Index);
    }
    return order;
}
} // namespace

TEST(MusicManager, OrdersPickTheNextSong)
{
    struct Case
    {
        MusicManager::ShuffleTypes Order;
        int Songs;
        std::vector<int> Expected;
    };
    const std::vector<Case> cases = {
        {MusicManager::ShuffleTypes::Random, 2, {1, 0, 1, 0, 1}}, // two songs alternate
        {MusicManager::ShuffleTypes::Reverse, 3, {2, 1, 0, 2}},   // from index 0 to the last
        {MusicManager::ShuffleTypes::Direct, 3, {1, 2, 0, 1}},
        {MusicManager::ShuffleTypes::Repeat, 3, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        engine::testing::TestEngine e;
        MakeManager(e, c.Order, c.Songs);
        // The songs start from index 0. For Random the previous index is set to 0 as well, so the
        // first pick must be 1. With two songs and no immediate repeat, every pick is then forced,
        // which makes a random order testable.
        MusicManager::CurrentPlaylist()->PrevIndex = c.Order == MusicManager::ShuffleTypes::Random ? 0 : -1;
        EXPECT_EQ(NextSongs(int(c.Expected.size())), c.Expected) << int(c.Order);
    }
}

TEST(MusicManager, SecondManagerGoesAndSongsFollowEachOther)
{
    engine::testing::TestEngine e;
    MusicManager* first = MakeManager(e, MusicManager::ShuffleTypes::Direct, 2, 0.2);
    MakeManager(e, MusicManager::ShuffleTypes::Direct, 2);
    // The second manager is gone after this frame, and the first stays the instance.
    e.Frames(1);
    EXPECT_EQ(MusicManager::Instance(), first);
    EXPECT_EQ(e->FindObjectsOfType<MusicManager>().size(), 1u);

    std::vector<std::string> heard;
    auto c = MusicManager::onSongChanged.Subscribe([&](MusicManager*, const MusicManager::Song& song)
                                                   { heard.push_back(song.name); });
    MusicManager::Play(0);
    // With songs of 0.2 s, two of them end within 0.5 s: song0 is heard at the start, song1 after
    // about 0.2 s, and song0 again after about 0.4 s, once the list wraps round.
    e.Seconds(0.5);
    EXPECT_EQ(heard, (std::vector<std::string>{"song0", "song1", "song0"}));
    MusicManager::Play(5); // logged, nothing changes
    EXPECT_EQ(MusicManager::CurrentSong()->name, "song0");
}

TEST(SoundContainer, CooldownAndPriorityDecideWhetherASoundInterrupts)
{
    engine::testing::TestEngine e;
    engine::GameObject* o = e->CreateObject("Sounds");
    auto* container = o->AddComponent<SoundContainer>();
    container->source = o->AddComponent<AudioSource>();
    // The second value is the priority and the sixth the cooldown in seconds, so only "high" has
    // to wait before it can play again.
    container->sounds = {{"low", 1, 1, 1, 0, 0, {Tone("low")}, 0},
                         {"high", 5, 1, 1, 0, 1.0f, {Tone("high")}, 0},
                         {"high2", 5, 1, 1, 0, 0, {Tone("high2")}, 0},
                         {"empty", 9, 1, 1, 0, 0, {}, 0}};
    container->PlaySound("high");
    container->PlaySound("low"); // lower priority while a higher one plays
    EXPECT_EQ(container->source->Clip().Name(), "high");
    // Its priority of 9 would beat the playing sound, but with no clip to play it must not disturb
    // the source.
    container->PlaySound("empty"); // no clips
    EXPECT_EQ(container->source->Clip().Name(), "high");
    container->PlaySound("high2"); // equal priority replaces
    EXPECT_EQ(container->source->Clip().Name(), "high2");
    // The priority equals that of the playing sound, so only the 1 s cooldown can hold it back.
    // After 1.1 s the same call succeeds, although "high2" is still playing.
    container->PlaySound("high"); // still cooling down: nothing happens
    EXPECT_EQ(container->source->Clip().Name(), "high2");
    e.Seconds(1.1);
    container->PlaySound("high");
    EXPECT_EQ(container->source->Clip().Name(), "high");
}
