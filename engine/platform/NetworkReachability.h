#pragma once

namespace tf {

/// Whether the device can reach a network. The platform layer writes what the operating system
/// reports; headless runs and tests set it themselves. Reachable until told otherwise.
class NetworkReachability {
  public:
    /// The device reports a reachable network (any kind: local area or carrier data).
    static bool IsReachable() { return reachable_; }
    /// Records what the device reports.
    static void SetReachable(bool reachable) { reachable_ = reachable; }

  private:
    static inline bool reachable_ = true;
};

}  // namespace tf
