#pragma once

#include <memory>

#include "core/handler_list.h"
#include "data_source/data_source.h"
#include "data_source/synthetic_hand.h"
#include "interaction/interactor_interface.h"

namespace tacx::interaction {

class PokeInteractor;

// While a poke presses a surface, locks the synthetic hand's wrist where the
// fingertip sphere rests on the surface; releases it when the contact ends.
class HandPokeLimiterVisual final : public core::IUpdate {
 public:
  HandPokeLimiterVisual(std::weak_ptr<data_source::IHandDataSource> handDataSource,
                        std::shared_ptr<PokeInteractor> pokeInteractor,
                        std::weak_ptr<data_source::SyntheticHand> syntheticHand);
  HandPokeLimiterVisual(const HandPokeLimiterVisual&) = delete;
  HandPokeLimiterVisual& operator=(const HandPokeLimiterVisual&) = delete;
  ~HandPokeLimiterVisual() override;

  void update() override;
  bool wristLocked() const { return wristLocked_; }

 private:
  void releaseWrist();
  void follow(bool inContact);

  std::weak_ptr<data_source::IHandDataSource> handDataSource_;
  std::shared_ptr<PokeInteractor> pokeInteractor_;
  std::weak_ptr<data_source::SyntheticHand> syntheticHand_;
  bool wristLocked_ = false;
  std::uint32_t contactChangedHandlerId_ = 0;
  std::uint32_t stateChangedHandlerId_ = 0;
};

}  // namespace tacx::interaction
