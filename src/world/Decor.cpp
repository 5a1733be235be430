/*
 * Small scene behaviours that mostly work alone, each driven by its own engine callbacks or by a
 * direct call. The shadow and the particle pull follow live transforms frame by frame, while the
 * up-down mover and the rotator hand their motion to tweens that start on enable and are killed on
 * disable. The rest act at start or on request: punches, emotion clouds, corner-colour textures,
 * and changes of material, layer or parent.
 */
#include <cmath>

#include "config/ConfigHandler.h"
#include "config/FakeShadowConfig.h"
#include "config/ObjectConfig.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Sprite.h"
#include "util/CollectionExtensions.h"
#include "world/AnimatorHelpers.h"
#include "world/CloudHandler.h"
#include "world/FakeShadow.h"
#include "world/GradientColorize.h"
#include "world/PunchScaler.h"
#include "world/Rotatable.h"
#include "world/SceneHelpers.h"
#include "world/TargetParticles.h"
#include "world/UpDownMovement.h"

AEGIS_REGISTER_CLASS(aegis::FakeShadow);
AEGIS_REGISTER_CLASS(aegis::UpDownMovement);
AEGIS_REGISTER_CLASS(aegis::Rotatable);
AEGIS_REGISTER_CLASS(aegis::PunchScaler);
AEGIS_REGISTER_CLASS(aegis::TargetParticles);
AEGIS_REGISTER_CLASS(aegis::CloudHandler);
AEGIS_REGISTER_CLASS(aegis::GradientColorize);
AEGIS_REGISTER_CLASS(aegis::GradientColorizeSprite);
AEGIS_REGISTER_CLASS(aegis::AnimatorBlur);
AEGIS_REGISTER_CLASS(aegis::AnimatorRandomTime);
AEGIS_REGISTER_CLASS(aegis::MaterialSetter);
AEGIS_REGISTER_CLASS(aegis::PhysicsMaterialSetter);
AEGIS_REGISTER_CLASS(aegis::SetLayer);
AEGIS_REGISTER_CLASS(aegis::ParentResetor);

namespace aegis {

// ---- FakeShadow ----

namespace {
// Exact equality, so even a tiny change is written; a NaN never equals itself and is written again
// too.
bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
}  // namespace

// The distance factor multiplies this recorded scale, not the current one, so it cannot compound
// from frame to frame.
void FakeShadow::Awake() { _initialScale = transform->localScale(); }

void FakeShadow::LateUpdate() {
  Transform* parent = transform->parent();
  if (!parent) {
    if (!_reported) Log::Warning("FakeShadow on " + GetName() + " has no parent to follow");
    _reported = true;
    return;
  }
  FakeShadowConfig* config = nullptr;
  try {
    config = ConfigHandler::FakeShadow();
  } catch (const std::exception& e) {
    // The flag is shared with the missing-parent warning, so one shadow logs a single line in
    // total, whichever problem comes first.
    if (!_reported) Log::Error(std::string("FakeShadow: ") + e.what());
    _reported = true;
  }
  if (!config) return;
  const Vector3 p = parent->position();
  const float y = (UseParentPos ? p.y : 0.f) + config->YOffset();
  const Vector3 at{p.x, y, p.z};
  // The curve is read at the parent's height above the offset: with an offset of 0.1 and the
  // parent at 2.1 it is read at 2.0, and without UseParentPos the shadow lies at 0.1.
  const float k = config->ScaleByDistance().Evaluate(std::fabs(p.y - config->YOffset()));
  // A curve with no keys reads 0: the shadow then keeps its own size rather than vanish.
  const float factor = config->ScaleByDistance().keys.empty() || !std::isfinite(k) ? 1.f : k;
  const Vector3 scale = _initialScale * factor;
  // Nothing moved the shadow or its parent since it was placed, and it would be placed the
  // same: writing again would only mark everything below as moved.
  if (_placed && transform->changeVersion() == _placedVersion && Same(at, _placedAt) &&
      Same(scale, _placedScale))
    return;
  transform->SetPositionAndRotation(at, Quaternion::identity);
  transform->SetLocalScale(scale);
  _placed = true;
  _placedAt = at;
  _placedScale = scale;
  // Read after both writes; taken earlier, the shadow's own placement would count as an outside
  // move and force a rewrite next frame.
  _placedVersion = transform->changeVersion();
}

// ---- UpDownMovement ----

void UpDownMovement::OnEnable() {
  // Both goals are measured from the height at the moment of enabling.
  _initialPositionY = transform->localPosition().y;
  if (_randomDelay)
    _delay = InvokeAtTime(Random::Range(0.f, std::max(0.f, _maxDelay)), [this] { Begin(); });
  else
    Begin();
}

void UpDownMovement::Begin() {
  if (_startDirection == Direction::Up)
    MoveUp();
  else
    MoveDown();
}

void UpDownMovement::MoveUp() {
  if (_speed <= 0.f) return;  // a zero speed would make an endless tween of no length
  const float goal = _initialPositionY + _offset;
  // The time comes from the distance still to go, which keeps the speed equal on legs of different
  // length. With an offset of 1 and a speed of 2 the first leg takes 0.5 s, and a leg begun at the
  // opposite end takes 1 s. Each leg's completion starts the other, so the motion has no end of
  // its own.
  const float duration = std::max(0.f, goal - transform->localPosition().y) / _speed;
  _tween =
      Tweens::MoveY(transform, goal, duration).SetEase(_ease).OnComplete([this] { MoveDown(); });
}

void UpDownMovement::MoveDown() {
  if (_speed <= 0.f) return;
  const float goal = _initialPositionY - _offset;
  const float duration = std::max(0.f, transform->localPosition().y - goal) / _speed;
  _tween = Tweens::MoveY(transform, goal, duration).SetEase(_ease).OnComplete([this] { MoveUp(); });
}

void UpDownMovement::OnDisable() {
  // Both must stop: a start delay still pending would otherwise begin the motion on a disabled
  // object.
  _tween.Kill();
  StopCoroutine(_delay);
}

// ---- Rotatable ----

void Rotatable::OnEnable() {
  if (_speed <= 0.f) {
    Log::Warning("Rotatable on " + GetName() + " has no speed; it does not turn");
    return;
  }
  // One loop lasts 1 / _speed seconds, so 0.5 gives two seconds; linear easing keeps the pace even
  // where the loop restarts.
  _tween = Tweens::LocalRotate(transform, _direction, 1.f / _speed, RotateMode::FastBeyond360)
               .SetEase(Ease::Linear)
               .SetLoops(-1, LoopType::Restart);
}

void Rotatable::OnDisable() { _tween.Kill(); }

// ---- PunchScaler ----

void PunchScaler::Start() {
  if (Transform* t = _target.get()) {
    _initialScale = t->localScale();
    _recorded = true;
  }
}

void PunchScaler::Scale() {
  Transform* t = _target.get();
  if (!t) return;
  // A punch can be asked for before Start has run; the scale is then recorded here, before
  // anything changes it.
  if (!_recorded) Start();
  // Back to the recorded scale first, so a punch that interrupts another does not take a
  // half-stretched size as its base. KillAll also ends tweens that other code runs on this target.
  t->SetLocalScale(_initialScale);
  Tweens::KillAll(t);
  Tweens::PunchScale(t, {_strength.x, _strength.y, 0.f}, _animationDuration, 0, 1.f);
}

void PunchScaler::OnDestroy() {
  if (Transform* t = _target.get()) Tweens::KillAll(t);
}

// ---- TargetParticles ----

std::vector<Particle>& TargetParticles::Particles() {
  // One scratch buffer serves all instances; its contents hold only within a single Update, as the
  // next instance overwrites them.
  static std::vector<Particle> buffer(kMaxParticles);
  return buffer;
}

void TargetParticles::Awake() {
  if (!_effect) SetEnabled(false);
}

void TargetParticles::Update() {
  ParticleSystem* fx = _effect.get();
  Transform* target = _target.get();
  if (!fx || !target || !fx->isPlaying()) return;
  std::vector<Particle>& buf = Particles();
  const int n = fx->GetParticles(buf.data(), kMaxParticles);
  // The goal is a world position, so particles simulated in another space are converted to world
  // for the pull and back afterwards.
  const bool world = fx->main.simulationSpace == ParticleSystemSimulationSpace::World;
  const Vector3 goal = target->position();
  for (int i = 0; i < n; ++i) {
    Particle& p = buf[static_cast<std::size_t>(i)];
    const float span = p.startLifetime - _delay;
    // Particles stay free until the delay has passed; the span test also keeps the division below
    // from meeting zero or a negative length.
    if (p.age() <= _delay || span <= 0.f) continue;
    const Vector3 w = world ? p.position : fx->transform->TransformPoint(p.position);
    // Falls from 1 when the delay ends to 0 at death. With a lifetime of 2 and a delay of 0.5 the
    // span is 1.5; at 0.75 s left t is 0.5 and the particle moves half of its remaining way. The
    // pull starts from the current position each frame, so it builds up.
    const float t = p.remainingLifetime / span;
    const Vector3 moved = goal - (goal - w) * t;
    p.position = world ? moved : fx->transform->InverseTransformPoint(moved);
  }
  // The loop changed only the buffer; the system sees the new positions through this call.
  fx->SetParticles(buf.data(), n);
}

// ---- CloudHandler ----

bool CloudHandler::Initialize(EmoType emotion) {
  // Plays before the search, so the main puff shows even when the emotion is not found.
  if (ParticleSystem* main = mainParticle.get()) main->Play();
  for (const EmoContainer& e : emotions) {
    if (e.emoType != emotion) continue;
    if (ParticleSystem* p = e.emoPart.get()) {
      p->gameObject->SetActive(true);
      p->Play();
    }
    // Called by name, so the string must match the method listed in the class description. The
    // first matching entry ends the search, and it counts as success even if its particle
    // reference is empty.
    Invoke("DisAction", 5.f);
    return true;
  }
  Log::Error("CloudHandler on " + GetName() + ": no emotion " +
             std::to_string(static_cast<int>(emotion)));
  return false;
}

void CloudHandler::DisAction() { Object::Destroy(gameObject); }

// ---- GradientColorize ----

Texture2D* GradientColorize::MakeTexture(const Color& leftDown, const Color& leftUp,
                                         const Color& rightDown, const Color& rightUp) {
  Texture2D* t = Texture2D::Create(2, 2);
  // Two by two pixels, one per corner: bilinear filtering blends the colours between them, and
  // clamping keeps an edge from mixing with the opposite one.
  t->wrapMode = TextureWrapMode::Clamp;
  t->filterMode = FilterMode::Bilinear;
  t->SetPixel(0, 0, leftDown);
  t->SetPixel(0, 1, leftUp);
  t->SetPixel(1, 0, rightDown);
  t->SetPixel(1, 1, rightUp);
  t->Apply();
  return t;
}

void GradientColorize::Start() {
  _texture2d = MakeTexture(LeftDownColor, LeftUpColor, RightDownColor, RightUpColor);
  if (RawImage* img = BackgroundRawImage.get()) img->SetTexture(_texture2d.get());
}

void GradientColorizeSprite::Start() {
  _texture2d =
      GradientColorize::MakeTexture(LeftDownColor, LeftUpColor, RightDownColor, RightUpColor);
  Sprite* s = Sprite::Create(_texture2d.get(), Rect(0.f, 0.f, 1.f, 1.f));
  s->pivot = Vector2::zero;
  if (Image* img = BackgroundImage.get()) img->sprite = s;
}

// ---- animator helpers ----

void AnimatorBlur::Awake() { _animator = GetComponent<Animator>(); }

void AnimatorBlur::Start() {
  if (Animator* a = _animator.get()) a->SetBool("Start", true);
}

void AnimatorBlur::Update() {
  // True in slow motion and in fast motion alike: a time scale of 0.5 or 1.5 sets it, 0.95 does
  // not.
  _isBlur = std::fabs(Time::timeScale - 1.f) > 0.1f;
  if (Animator* a = _animator.get()) a->SetBool("IsBlur", _isBlur);
}

void AnimatorRandomTime::Start() {
  // A random start point keeps characters that share a state from moving in step.
  if (Animator* a = animator.get()) a->Play(StateName, layer, Random::Range(MinRandom, MaxRandom));
}

// ---- scene helpers ----

void MaterialSetter::Reset() {
  // Cleared first, so a second call does not list a renderer twice; the search includes inactive
  // children.
  _renderers.clear();
  for (Renderer* r : gameObject->GetComponentsInChildren<Renderer>(true))
    _renderers.emplace_back(r);
}

// Works on the list gathered by Reset, so children added later are not touched; renderers that are
// gone are skipped.
void MaterialSetter::SetMaterial() {
  for (const Ref<Renderer>& r : _renderers)
    if (Renderer* x = r.get()) x->SetMaterial(_material.get());
}

void PhysicsMaterialSetter::Reset() {
  _colliders.clear();
  for (Collider* c : gameObject->GetComponentsInChildren<Collider>(true))
    _colliders.emplace_back(c);
}

void PhysicsMaterialSetter::SetMaterial() {
  for (const Ref<Collider>& c : _colliders)
    if (Collider* x = c.get()) x->SetMaterial(_material.get());
}

void SetLayer::SetLevel(int newLayer) {
  // Only 0 to 31 pass; any other number leaves the layers unchanged.
  if (newLayer < 0 || newLayer > 31) {
    Log::Warning("SetLayer on " + GetName() + ": no layer " + std::to_string(newLayer));
    return;
  }
  SceneObjectExtension::MoveToLayer(transform, newLayer);
}

void ParentResetor::SetNull() { transform->SetParent(nullptr); }

}  // namespace aegis
