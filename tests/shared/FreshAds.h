#pragma once
// A new run's adverts and consent for a test: fresh AdsObjects and ConsentObjects records in place
// of the ones before (no mediation set up, the developer switches off, no in-track switch, the
// delivery table unread, no consent flow running, no lookup services). The consent push keeps
// telling the adverts through the listener start-up handed it, else through the adverts' own.
// The advert object of the run before goes, and game audio it held resumes.
#include <memory>

#include "ads/AdsManager.h"
#include "ads/AdsObjects.h"
#include "ads/consent/ConsentObjects.h"
#include "core/GameObject.h"
#include "engine/audio/AudioSystem.h"

namespace glimra::testkit {

inline AdsState& FreshAds() {
  if (AdsManager* ads = AdsManager::weakInstance()) engine::DestroyImmediate(&ads->gameObject());
  if (const auto& before = AdsObjects::Get().state; before && before->audioHolds > 0)
    engine::audio::AudioSystem::SetPaused(false);
  auto fresh = std::make_shared<AdsState>();
  AdsObjects objects;
  objects.state = fresh;
  AdsObjects::Install(std::move(objects));
  ConsentObjects consent;
  consent.state = std::make_shared<ConsentState>();
  consent.adverts = ConsentObjects::Get().adverts;
  if (!consent.adverts) consent.adverts = std::make_shared<AdsConsentListener>();
  ConsentObjects::Install(std::move(consent));
  return *fresh;
}

}  // namespace glimra::testkit
