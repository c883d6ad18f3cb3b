#include "ui/widgets/NumberCounter.h"

#include <algorithm>
#include <cmath>

#include "core/Transform.h"
#include "engine/ui/Text.h"
#include "foundation/time/DotNetFormat.h"

std::string NumberCounter::Format(int64_t value) {
  return ZarnothUtils::DotNetFormat::FormatValue(ZarnothUtils::FormatArg(static_cast<long long>(value)), "N0");
}

void NumberCounter::SetValue(int32_t value) {
  // The same target again: a count under way already heads there (stopping it would freeze the
  // label part way).
  if (value == numberValue) return;
  if (counting_.IsRunning()) StopRoutine(counting_);
  counting_ = {};
  // A routine needs a running object; an inactive counter shows the number at once.
  if (isActiveAndEnabled())
    counting_ = StartRoutine(Count(numberValue, value));
  else
    ShowNumber(value);
  numberValue = value;
}

engine::Routine NumberCounter::Count(int32_t from, int32_t to) {
  const float wait = countFPS > 0 ? 1.0f / static_cast<float>(countFPS) : 0.0f;
  const double steps = static_cast<double>(duration) * static_cast<double>(countFPS);
  const int64_t difference = static_cast<int64_t>(to) - from;
  // Rounded away from zero, so every step moves by at least 1; no steps to spread over: one step.
  int64_t step = difference;
  if (steps > 0) {
    const double exact = static_cast<double>(difference) / steps;
    step = static_cast<int64_t>(difference > 0 ? std::ceil(exact) : std::floor(exact));
  }
  int64_t previous = from;
  if (previous < to) {
    while (previous < to) {
      previous = std::min<int64_t>(previous + step, to);
      ShowNumber(previous);
      co_await engine::WaitForSeconds{wait};
    }
  } else {
    while (previous > to) {
      previous = std::max<int64_t>(previous + step, to);
      ShowNumber(previous);
      co_await engine::WaitForSeconds{wait};
    }
  }
}

void NumberCounter::ShowNumber(int64_t value) {
  if (!text) return;
  const std::string shown = Format(value);
  if (useLocalizationParameters) {
    textParams.SetParameterValue(paramName, shown, false);
    text->SetText(textParams.Apply(textTerm));
  } else {
    text->SetText(shown);
  }
  if (useAnimation) Pop();
}

void NumberCounter::Pop() {
  // Out from wherever the last pop left it, then back to the label's own size; depth stays 1.
  if (pop_.IsActive()) pop_.Kill();
  engine::Handle<engine::Text> label(text);
  const engine::Vector3 start = text->transform().localScale();
  const engine::Vector3 peak{kPopScale, kPopScale, 1};
  const engine::Vector3 rest{1, 1, 1};
  auto scaleBetween = [label](engine::Vector3 a, engine::Vector3 b) {
    return [label, a, b](float t) {
      if (engine::Text* l = label.Get()) l->transform().SetLocalScale(a + (b - a) * t);
    };
  };
  pop_ = engine::Sequence::Create();
  pop_.Append(engine::Tween::Create(kPopSeconds, scaleBetween(start, peak)).SetEase(engine::Ease::OutQuad));
  pop_.Append(engine::Tween::Create(kPopSeconds, scaleBetween(peak, rest)).SetEase(engine::Ease::OutQuad));
}

void NumberCounter::OnDisable() {
  // The count ends where it is; a pop under way settles back to the label's own size.
  counting_ = {};
  if (pop_.IsActive()) pop_.Kill(true);
}
