// Code events: callback lists raised synchronously. Raising walks a snapshot, so listeners may
// add or remove listeners (their own included) while it runs; a listener removed during a raise
// is still called in that raise, one added is called from the next. Listeners that belong to an
// engine object are skipped once the object is destroyed. A listener that throws is reported and
// the raise goes on with the next one.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/CallbackGuard.h"
#include "platform/core/Object.h"

namespace aegis {

template <class... Args>
class Event {
 public:
  using Token = std::uint64_t;
  using Callback = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // A free callback; remove it by its token.
  Token Add(Callback fn) {
    Listener l;
    l.token = NextToken();
    l.fn = std::move(fn);
    const Token t = l.token;
    Mutable().push_back(std::move(l));
    return t;
  }

  // A member operation of an object; remove it by the same object and operation. Adding the
  // same pair twice makes it called twice, as it takes two removals.
  template <class T, class M>
  void Add(T* obj, M method) {
    Listener l;
    l.token = NextToken();
    l.obj = obj;
    l.key = KeyOf(method);
    if constexpr (std::is_base_of_v<Object, T>) l.life = Ref<Object>(obj);
    l.tracksLife = std::is_base_of_v<Object, T>;
    l.fn = [obj, method](Args... args) { (obj->*method)(args...); };
    Mutable().push_back(std::move(l));
  }

  // Removes the most recently added matching listener; false if there is none.
  template <class T, class M>
  bool Remove(T* obj, M method) {
    if (!_list) return false;
    const auto key = KeyOf(method);
    auto& v = Mutable();
    for (auto it = v.rbegin(); it != v.rend(); ++it) {
      if (it->obj == obj && it->key == key) {
        v.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }
  bool Remove(Token token) {
    if (!_list) return false;
    auto& v = Mutable();
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it->token == token) {
        v.erase(it);
        return true;
      }
    }
    return false;
  }
  void Clear() { _list.reset(); }
  std::size_t size() const { return _list ? _list->size() : 0; }
  bool empty() const { return size() == 0; }

  void Invoke(Args... args) const {
    if (!_list || _list->empty()) return;
    std::shared_ptr<const std::vector<Listener>> snapshot = _list;
    for (const Listener& l : *snapshot) {
      if (l.tracksLife && !l.life) continue;
      GuardedCall("an event listener", l.life.get(), [&] { l.fn(args...); });
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  using Key = std::array<unsigned char, 16>;
  struct Listener {
    Token token = 0;
    const void* obj = nullptr;
    Key key{};
    Ref<Object> life;
    bool tracksLife = false;
    Callback fn;
  };

  template <class M>
  static Key KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(Key));
    Key k{};
    std::memcpy(k.data(), &method, sizeof(M));
    return k;
  }
  static Token NextToken() {
    static Token next = 0;
    return ++next;
  }
  // Copy-on-write: a raise in progress holds the old list.
  std::vector<Listener>& Mutable() {
    if (!_list)
      _list = std::make_shared<std::vector<Listener>>();
    else if (_list.use_count() > 1)
      _list = std::make_shared<std::vector<Listener>>(*_list);
    return *_list;
  }

  std::shared_ptr<std::vector<Listener>> _list;
};

}  // namespace aegis
