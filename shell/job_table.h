#pragma once
// The one table from a job number (whichLevel, 1..16) to the job's scene. The job map starts a
// job through it, and so do the congratulation popup's Replay and the replay tool.

namespace engine {
class Scene;
}

namespace job_table {

inline constexpr int kJobCount = 16;

// A new scene holding job n, or null for a number outside 1..16 (such a number starts
// nothing).
engine::Scene* createJobScene(int job);

// The job start: reads whichLevel now and replaces the running scene with that job's scene
// through a 1.0 s fade. Returns false, doing nothing, when whichLevel is outside 1..16.
bool startChosenJob();

}  // namespace job_table
