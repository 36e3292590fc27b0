#pragma once

// Who wrote the program and how to reach them: the texts of the "Авторы" window and its link
// addresses, kept together so that whoever ships the program sets them in one place.
namespace AuthorsInfo {

inline constexpr char16_t firstAuthorName[] = u"А. Программистов";
inline constexpr char16_t firstAuthorPseudonym[] = u"Кодослов";
inline constexpr char16_t secondAuthorName[] = u"Б. Словарёв";
inline constexpr char16_t secondAuthorPseudonym[] = u"Корнеслов";

inline constexpr char16_t firstContactAddress[] = u"vzn@example.org";
inline constexpr char16_t secondContactAddress[] = u"slovo@example.org";

inline constexpr char16_t communityName[] = u"Вязнослов";
inline constexpr char communityPage[] = "https://community.example.org/vyaznoslov";

// Every mail message that the window starts carries this subject.
inline constexpr char mailSubject[] = "Vyaznoslov";

} // namespace AuthorsInfo
