#pragma once
/// Placeholders for the publishing partners the template is prepared for: one empty
/// component per partner, for a scene to carry where that partner's integration will go,
/// and a partner analytics service whose send does nothing. None has behaviour or takes
/// part in any flow; the scene that holds them owns them, like any component.

#include "template/services/AnalyticsService.hpp"

namespace Mirefold::Analytics {

class PublishingPartnerA : public engine::Component {
    WHIRL_TYPE(PublishingPartnerA, engine::Component)

public:
    static void Describe(engine::TypeBuilder<PublishingPartnerA>&) {}
};

class PublishingPartnerB : public engine::Component {
    WHIRL_TYPE(PublishingPartnerB, engine::Component)

public:
    static void Describe(engine::TypeBuilder<PublishingPartnerB>&) {}
};

class PublishingPartnerC : public engine::Component {
    WHIRL_TYPE(PublishingPartnerC, engine::Component)

public:
    static void Describe(engine::TypeBuilder<PublishingPartnerC>&) {}
};

class PublishingPartnerD : public engine::Component {
    WHIRL_TYPE(PublishingPartnerD, engine::Component)

public:
    static void Describe(engine::TypeBuilder<PublishingPartnerD>&) {}
};

class PublishingPartnerE : public engine::Component {
    WHIRL_TYPE(PublishingPartnerE, engine::Component)

public:
    static void Describe(engine::TypeBuilder<PublishingPartnerE>&) {}
};

/// A service a manager may list; every event reaches it as SendEventLog and goes nowhere.
class PublishingPartnerAnalyticsService : public AnalyticsService {
    WHIRL_TYPE(PublishingPartnerAnalyticsService, AnalyticsService)

public:
    static void Describe(engine::TypeBuilder<PublishingPartnerAnalyticsService>&) {}
    void SendEventLog(const std::string&, const EventParameters&) override {}
};

}  // namespace Mirefold::Analytics
