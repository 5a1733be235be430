/*
 * Holds a weapon's spell, ammunition and shooting state, and leaves the shooting to hooks; Init()
 * must precede OnStartUse(), which reads the attached spell.
 */
#include "spells/WeaponBase.h"

#include "audio/SoundPlayer.h"
#include "platform/core/Log.h"

namespace aegis {

void WeaponBase::SetBulletCount(int v) {
  // The first fill in OnStartUse() stays silent, because the flag is set only after it.
  if (_isInitBulletCount) SoundPlayer::PlaySoundFx("Shot");
  if (_attachedSpell.IsInfinityAmmo()) return;
  // Listeners run while _bulletCount still holds the old value, so they must use the argument.
  OnBulletCountChange.Invoke(v);
  _bulletCount = v;
}

void WeaponBase::Init(Damageable* ownedDamageable, const SpellData& attahcedSpell) {
  _onwerDamage = ownedDamageable;
  _attachedSpell = attahcedSpell;
}

void WeaponBase::OnStartUse() {
  SetBulletCount(SetStartBulletCount());
  _isInitBulletCount = true;
  OnStartUse_Internal();
}

void WeaponBase::StartShot() {
  if (_isShot) return;
  _isShot = true;
  OnStartShot();
}

void WeaponBase::EndShot() {
  if (!_isShot) return;
  _isShot = false;
  OnEndShot();
}

// Without a delay it still waits for a physics step, so a shooting loop always yields.
Routine WeaponBase::WaitDelay(float seconds) {
  if (seconds > 0.f)
    co_await WaitForSeconds{seconds};
  else
    co_await WaitForFixedUpdate{};
}

void WeaponBase::ReportBadData(const char* expected) const {
  if (_reportedBadData) return;
  _reportedBadData = true;
  const SpellDataBase* data = _attachedSpell.Data();
  const ClassInfo* cls = data ? data->GetClass() : nullptr;
  Log::Error("Weapon '" + GetName() + "': spell '" + _attachedSpell.Name() +
             "' has data of class " + (cls ? cls->name : std::string("none")) + ", not " +
             expected + "; the weapon cannot shoot");
}

}  // namespace aegis
