// Progress visualizers, root providers, zone lines, the level progress strip and the facing
// helpers.
#include <cmath>

#include "config/ConfigHandler.h"
#include "config/FakeShadowConfig.h"
#include "config/ObjectConfig.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/Prefs.h"
#include "platform/tween/Tweens.h"
#include "ui/Billboards.h"
#include "ui/FillingBarZones.h"
#include "ui/LevelProgressUI.h"
#include "ui/ProgressVisualizers.h"

namespace aegis {

// ---- providers ----

void UIElementProvider::Enable() {
  CanvasGroup* group = _canvasGroup.get();
  if (!group || group->gameObject->activeSelf()) return;
  _fade.Kill();
  // Alpha goes to 0 before the object is activated, so the group never shows at its old opacity
  // before the fade starts.
  group->alpha = 0.f;
  group->gameObject->SetActive(true);
  // Unscaled time keeps the fade running while the game is paused. The handle is kept in _fade so
  // that a later Enable or Disable can kill this fade before starting its own.
  _fade = Tweens::Fade(group, 1.f, _animationDuration)
              .SetUpdate(UpdateType::Unscaled)
              .OnComplete([this] { EnableInstantly(); });
}

void UIElementProvider::EnableInstantly() {
  if (CanvasGroup* group = _canvasGroup.get()) {
    group->alpha = 1.f;
    group->gameObject->SetActive(true);
  }
}

void UIElementProvider::Disable() {
  CanvasGroup* group = _canvasGroup.get();
  if (!group || !group->gameObject->activeSelf()) return;
  _fade.Kill();
  // The object stays active until the fade completes, since an inactive one would vanish at once.
  // IsActive therefore still answers true during the fade-out.
  _fade = Tweens::Fade(group, 0.f, _animationDuration)
              .SetUpdate(UpdateType::Unscaled)
              .OnComplete([this] { DisableInstantly(); });
}

void UIElementProvider::DisableInstantly() {
  if (CanvasGroup* group = _canvasGroup.get()) group->gameObject->SetActive(false);
}

// ---- visualizers ----

float ProgressVisualizerBase::Prepare(float value) const {
  // The flip comes before the clamp: 1.3 shows as 1, but inverted it becomes -0.3 and shows as 0.
  // An infinite value also reads as 0, not as a full bar.
  const float p = isDirectionInverted ? 1.f - value : value;
  return std::isfinite(p) ? Mathf::Clamp01(p) : 0.f;
}

void ProgressVisualizerBase::WarnOnce(const std::string& message) {
  // The flag belongs to the widget, not to the message, so per-frame updates with a missing
  // reference log one line instead of flooding the log.
  if (!_warned) Log::Warning(message);
  _warned = true;
}

void ProgressVisualizerBase::Enable() {
  // The provider is asked first, so repeated calls on a visible widget do not reach it again. A
  // widget without a provider ignores both Enable and Disable.
  if (_rootProvider && !_rootProvider->IsActive()) _rootProvider->Enable();
}

void ProgressVisualizerBase::Disable() {
  if (_rootProvider && _rootProvider->IsActive()) _rootProvider->Disable();
}

bool ImageFiller::HasImage() {
  if (_fillingImage) return true;
  WarnOnce("Filling image is NULL (" + gameObject->GetName() + ")");
  return false;
}

void ImageFiller::Start() {
  // fillAmount has a visible effect only on an image of the Filled type.
  if (Image* image = _fillingImage.get()) image->type = ImageType::Filled;
}

void ImageFiller::Reset() {
  if (!_fillingImage) _fillingImage = GetComponentInChildren<Image>(true);
}

void ImageFiller::UpdateFilling(float value) {
  if (HasImage()) _fillingImage->fillAmount = Prepare(value);
}

void CircleFiller::SetupFillingImage() {
  // Reached from Awake through a virtual call, so SemicircleFiller gets its own fill method.
  // ImageFiller::Start later sets only the type and leaves that method alone.
  if (Image* image = FillingImage()) {
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
  }
}

void SemicircleFiller::SetupFillingImage() {
  if (Image* image = FillingImage()) {
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Radial180;
  }
}

void TweenedImageFiller::UpdateFilling(float value, float duration,
                                       std::function<void()> onComplete) {
  const float p = Prepare(value);
  // Without an image nothing is started, and onComplete is not called either.
  if (!HasImage()) return;
  // The previous tween must end first, or two of them would write fillAmount at the same time.
  _tween.Kill();
  const Ref<TweenedImageFiller> self(this);
  _tween = Tweens::FillAmount(_fillingImage.get(), p, duration)
               .SetEase(_ease)
               .OnComplete([self, p, done = std::move(onComplete)] {
                 // The hook gets the prepared value and runs before the caller's callback, so a
                 // full bar has already been told to hide when the caller hears of it.
                 if (self) self->OnFillingCompleted(p);
                 if (done) done();
               });
}

void TweenedImageFiller::UpdateFillingInstantly(float value) {
  const float p = Prepare(value);
  if (!HasImage()) return;
  _tween.Kill();
  _fillingImage->fillAmount = p;
  // Runs the same hook as an animated fill, so jumping to a full bar hides the widget too.
  OnFillingCompleted(p);
}

void TweenedImageFiller::ResetFilling() {
  _tween.Kill();
  // Written without Prepare, so an inverted bar also goes to 0, where the base version would show
  // 1. The completion hook does not run.
  if (HasImage()) _fillingImage->fillAmount = 0.f;
}

void TweenedImageFiller::OnFillingCompleted(float value) {
  // Compares the value as shown: on an inverted widget an input of 0 arrives here as 1 and hides
  // it. The tolerance absorbs float rounding.
  if (std::fabs(value - 1.f) < 1e-5f) Disable();
}

void SliderFiller::UpdateFilling(float value) {
  if (Slider* slider = _slider.get())
    slider->SetValue(Prepare(value));
  else
    WarnOnce("SliderFiller on '" + gameObject->GetName() + "' has no slider");
}

void SemicircleWithArrowVisualizer::Awake() {
  if (const Transform* arrow = _arrow.get()) {
    // The starting pose is kept because UpdateFilling computes each angle from it, not from the
    // current one, so repeated updates do not drift.
    const Vector3 e = arrow->localEulerAngles();
    _initialAngles = {e.x, e.y, e.z};
  }
}

void SemicircleWithArrowVisualizer::UpdateFilling(float value) {
  Transform* arrow = _arrow.get();
  if (!arrow) {
    WarnOnce("SemicircleWithArrowVisualizer on '" + gameObject->GetName() + "' has no arrow");
    return;
  }
  const float p = Prepare(value);
  // With a starting z of 0 and a maximum of 90, a value of 0 gives 90, 0.5 gives 0 and 1 gives
  // -90.
  const float z =
      Mathf::LerpUnclamped(_initialAngles[2] + _maximumAngle, _initialAngles[2] - _maximumAngle, p);
  arrow->SetLocalEulerAngles({_initialAngles[0], _initialAngles[1], z});
}

// ---- zone lines ----

float FillingBarZones::SetLines(int count) {
  for (const Ref<RectTransform>& line : inGame)
    if (line) Object::Destroy(line->gameObject);
  inGame.clear();
  // That many lines cut the bar into count + 1 equal parts: 3 lines give 0.25. A negative count is
  // treated as 0, which gives 1 and keeps the divisor above zero.
  const float step = 1.f / static_cast<float>(std::max(count, 0) + 1);
  if (!LeftBoard || !RightBoard || !lineTemplate) {
    Log::Error("FillingBarZones on '" + gameObject->GetName() +
               "': LeftBoard, RightBoard and lineTemplate are all needed for lines");
    return step;
  }
  // Positions within the bar: the boards and the lines share their anchors.
  const Vector2 left = LeftBoard->anchoredPosition;
  const float d = Vector2::Distance(left, RightBoard->anchoredPosition);
  for (int i = 1; i <= count; ++i) {
    RectTransform* line = Instantiate(lineTemplate.get(), transform);
    if (!line) continue;
    // With boards at x -100 and 100 on the same height, 3 lines land at -50, 0 and 50. Every line
    // takes the left board's height.
    line->anchoredPosition = {left.x + step * d * static_cast<float>(i), left.y};
    line->gameObject->SetActive(true);
    inGame.emplace_back(line);
  }
  return step;
}

// ---- level progress strip ----

void LevelProgressElementUI::UpdateElement(int number, bool selected, bool complete, bool boss) {
  if (Text* label = _levelText.get()) {
    label->text = std::to_string(number);
    label->gameObject->SetActive(!boss && !complete);
  }
  for (const Ref<Image>& arrow : _selectedArrows)
    if (arrow) arrow->gameObject->SetActive(selected);
  if (Image* check = _winLevelCheckmark.get()) check->gameObject->SetActive(complete && !boss);
  // Selection wins over completion when both are set.
  if (Image* bg = _bg.get())
    bg->color = selected ? _currentLevelBGColor : complete ? _winLevelBGColor : _nextLevelBGColor;
}

void LevelProgressUI::OnEnable() {
  const int c = std::max(Prefs::GetInt("l", 0), 0);
  // Integer division drops the last digit: 23 gives page 20, so the strip's first ten elements are
  // labelled 21 to 30.
  const int page = c / 10 * 10;
  for (std::size_t i = 0; i < _elements.size(); ++i) {
    LevelProgressElementUI* e = _elements[i].get();
    if (!e) {
      Log::Error("LevelProgressUI on '" + gameObject->GetName() + "': element " +
                 std::to_string(i) + " is missing");
      continue;
    }
    const int n = page + static_cast<int>(i);
    // For c = 23, elements 0 to 2 are complete and element 3, labelled 24, is selected. The boss
    // index is a place on the strip, so it is the same on every page.
    e->UpdateElement(n + 1, c % 10 == static_cast<int>(i), n < c,
                     static_cast<int>(i) == bossLevelIndex);
  }
}

// ---- facing helpers ----

void CameraBillboard::Awake() {
  if (Camera* cam = Camera::main()) Init(cam->transform);
}

void CameraBillboard::LookAtTarget() {
  // Tries again for a main camera that was absent in Awake, or replaces a target that is gone.
  if (!Target)
    if (Camera* cam = Camera::main()) Init(cam->transform);
  // Copies the target's rotation instead of aiming at its position; the offset is applied in the
  // target's own axes.
  if (Target) transform->SetRotation(Target->rotation() * Quaternion::Euler(rotationOffset));
}

void UIBillboard::Awake() {
  // The parent must be read here, before SetParent below replaces it with the camera.
  Init(transform->parent());
  _camera = Camera::main();
  if (!_camera) {
    Log::Error("UIBillboard on '" + gameObject->GetName() + "': no main camera to face");
    return;
  }
  if (Canvas* canvas = _canvas.get()) canvas->worldCamera = _camera;
  // As a child of the camera it turns with the view, so Update has only the position to write.
  transform->SetParent(_camera->transform, true);
}

void UIBillboard::Update() {
  if (!Target) {
    // No longer a child of what it follows, it is not destroyed along with it and has to remove
    // itself.
    Object::Destroy(gameObject);
    return;
  }
  transform->SetPosition(Target->position() + Vector3{0.f, _yOffset, 0.f});
}

void DirectionBillboard::LateUpdate() { transform->SetEulerAngles(_direction * 90.f); }

void LookAtCamera::LateUpdate() {
  // Looks along the camera's forward direction, not at the camera's position, so objects at the
  // screen's edge stay parallel to the view.
  if (const Camera* cam = Camera::main())
    transform->LookAt(transform->position() + cam->transform->forward(), cam->transform->up());
}

void LineToFakeShadowGround::Awake() {
  _line = GetComponent<LineRenderer>();
  try {
    _config = ConfigHandler::FakeShadow();
  } catch (const ConfigError&) {
    _config = nullptr;  // fetched and never read: its absence changes nothing
  }
  if (!_line)
    Log::Error("LineToFakeShadowGround on '" + gameObject->GetName() + "': no line renderer here");
}

void LineToFakeShadowGround::Update() {
  LineRenderer* line = _line.get();
  if (!line) return;
  const Vector3 p = transform->position();
  if (line->positionCount() < 2) line->SetPositionCount(2);
  line->SetPosition(0, p);
  // The second point lies straight below the first, at height 0.
  line->SetPosition(1, {p.x, 0.f, p.z});
}

void RotateObject::Update() {
  // The vector is in degrees per second; deltaTime makes the turn independent of the frame rate.
  transform->Rotate(_directionAndSpeed * Time::deltaTime, Space::Self);
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::TransformRoot);
AEGIS_REGISTER_CLASS(aegis::UIElementProvider);
AEGIS_REGISTER_CLASS(aegis::ImageFiller);
AEGIS_REGISTER_CLASS(aegis::CircleFiller);
AEGIS_REGISTER_CLASS(aegis::SemicircleFiller);
AEGIS_REGISTER_CLASS(aegis::TweenedImageFiller);
AEGIS_REGISTER_CLASS(aegis::SliderFiller);
AEGIS_REGISTER_CLASS(aegis::SemicircleWithArrowVisualizer);
AEGIS_REGISTER_CLASS(aegis::ProgressVisualizerDebug);
AEGIS_REGISTER_CLASS(aegis::FillingBarZones);
AEGIS_REGISTER_CLASS(aegis::LevelProgressElementUI);
AEGIS_REGISTER_CLASS(aegis::LevelProgressUI);
AEGIS_REGISTER_CLASS(aegis::CameraBillboard);
AEGIS_REGISTER_CLASS(aegis::UIBillboard);
AEGIS_REGISTER_CLASS(aegis::DirectionBillboard);
AEGIS_REGISTER_CLASS(aegis::LookAtCamera);
AEGIS_REGISTER_CLASS(aegis::LineToFakeShadowGround);
AEGIS_REGISTER_CLASS(aegis::RotateObject);
