#pragma once
/// Small stand-ins for the three outside analytics client libraries the services talk
/// to (Facebook app events, Adjust, GameAnalytics). Each offers the operations the
/// services use and appends what it would send to its outbox (AnalyticsOutbox). Like the
/// libraries they stand in for, they are process-wide.

#include "engine/core/Component.hpp"
#include "template/services/AnalyticsOutbox.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace Mirefold::Analytics {

class FacebookClient {
public:
    /// Real seconds the initialisation takes to complete: long enough that early events
    /// really wait for it.
    static inline float initializationSeconds = 0.25f;

    static bool IsInitialized();
    /// Starts initialising; completes on a later frame of `world`, then calls
    /// `onInitComplete`. `onVisibility(isGameShown)` is called only when the client's own
    /// interface comes over the game and goes again; this stand-in has none.
    static void Init(engine::World& world, std::function<void()> onInitComplete,
                     std::function<void(bool)> onVisibility);
    static void ActivateApp();
    static void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                            const EventParameters& parameters);
    /// Back to "never initialised" (tests; a new run).
    static void Reset();
};

/// Drives the Facebook client's asynchronous initialisation on the frame loop.
class FacebookClientDriver : public engine::Component {
    WHIRL_TYPE(FacebookClientDriver, engine::Component)

public:
    static void Describe(engine::TypeBuilder<FacebookClientDriver>&) {}
    std::function<void()> onInitComplete;
    std::function<void(bool)> onVisibility;

    /// A driver that goes before the start-up it drives completed (destroyed, or its
    /// world ended) leaves the client free to be started again, in another world.
    ~FacebookClientDriver() override;

protected:
    void OnStart() override;

private:
    friend class FacebookClient;
    engine::Routine InitializeCR();
    uint64_t startUp_ = 0;  // the start-up FacebookClient::Init made it for; 0: a copy or prototype
};

enum class AdjustEnvironment : int32_t { Sandbox = 0, Production = 1 };
enum class AdjustLogLevel : int32_t { Verbose = 0, Debug = 1, Info = 2, Warn = 3, Error = 4, Assert = 5, Suppress = 6 };

struct AdjustConfig {
    AdjustConfig(std::string token, AdjustEnvironment env, bool allowSuppress)
        : appToken(std::move(token)), environment(env), allowSuppressLogLevel(allowSuppress) {}
    std::string appToken;  ///< a secret: recorded only as a fingerprint
    AdjustEnvironment environment;
    bool allowSuppressLogLevel;
    AdjustLogLevel logLevel = AdjustLogLevel::Info;
    bool sendInBackground = false;
};

/// The Adjust client's component; lives on its own object "Adjust".
class AdjustClient : public engine::Component {
    WHIRL_TYPE(AdjustClient, engine::Component)

public:
    static void Describe(engine::TypeBuilder<AdjustClient>&) {}
    static void Start(const AdjustConfig& config);
};

enum class GAProgressionStatus : int32_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

class GameAnalyticsClient {
public:
    static void Initialize();
    static bool IsInitialized();
    static void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01);
    static void Reset();
};

}  // namespace Mirefold::Analytics
