#include "board/forms/translations.h"

#include <array>

namespace board {
namespace {

using Titles = std::array<std::u16string_view, 8>;

constexpr Titles kEnglish = {u"My Favorites", u"Main", u"Tuning", u"Advanced",
                             u"Monitor",      u"Boot", u"Tool",   u"Exit"};

struct Language {
  constexpr Language(const char* code, const char16_t* name, const Titles& titles) : code(code), name(name) {
    for (size_t i = 0; i < titles.size(); ++i) translations[i] = {kEnglish[i], titles[i]};
  }

  const char* code;
  const char16_t* name;
  std::array<Translation, kEnglish.size()> translations;
};

// clang-format off
constexpr Language kLanguages[] = {
    {"fr-FR", u"Français", {u"Favoris", u"Principal", u"Réglages", u"Avancé", u"Moniteur", u"Démarrage", u"Outils", u"Quitter"}},
    {"de-DE", u"Deutsch",  {u"Favoriten", u"Übersicht", u"Tuning", u"Erweitert", u"Monitor", u"Start", u"Extras", u"Beenden"}},
    {"es-ES", u"Español",  {u"Favoritos", u"Principal", u"Ajuste", u"Avanzado", u"Monitor", u"Arranque", u"Utilidades", u"Salir"}},
    {"ru-RU", u"Русский",  {u"Избранное", u"Главная", u"Разгон", u"Система", u"Датчики", u"Загрузка", u"Утилиты", u"Выход"}},
    {"ja-JP", u"日本語",    {u"お気に入り", u"メイン", u"チューニング", u"詳細", u"モニター", u"起動", u"ツール", u"終了"}},
    {"ko-KR", u"한국어",    {u"즐겨찾기", u"메인", u"튜닝", u"고급", u"모니터", u"부팅", u"도구", u"종료"}},
    {"zh-CN", u"简体中文",  {u"收藏夹", u"概要", u"超频", u"高级", u"监控", u"启动", u"工具", u"退出"}},
    {"zh-TW", u"繁體中文",  {u"我的最愛", u"概要", u"超頻", u"進階", u"監控", u"啟動", u"工具", u"離開"}},
};
// clang-format on

}  // namespace

void AddTranslations(StringTable& strings) {
  for (const Language& language : kLanguages) {
    strings.AddLanguage(language.code, language.name, language.translations);
  }
}

std::string SupportedLanguages() {
  std::string codes = "en-US";
  for (const Language& language : kLanguages) codes.append(";").append(language.code);
  return codes;
}

}  // namespace board
