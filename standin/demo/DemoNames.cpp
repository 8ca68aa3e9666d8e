/*
 * Holds the fixed word lists the demo catalogue is built from: real artists with their songs, word
 * pools for made-up band names and song titles, friends' names and video descriptions. Each list
 * is a function-local static made on first call and returned by reference. The catalogue draws
 * from these lists in order with one seeded generator. Changing any list's entry count or order,
 * not just its text, therefore reshapes everything generated after it.
 */
#include "standin/demo/DemoNames.h"

namespace sonaris::standin::demo {

// Each song is {title, seconds, optional guest}, and a guest becomes the song's featured artist.
// Position matters: an artist's popularity falls by 12 per entry above it and a song's by 90 per
// earlier song, floored at 100. The first two artists and those titles must match FixedSpellings
// exactly, or those songs fall back to random uploads.
const std::vector<TKnownArtist>& KnownArtists() {
    // Names mix Cyrillic and Latin script, accented letters, ё, marks such as / and &, and one
    // name in neither script. Together they exercise search folding and the choice between Russian
    // and other join markers.
    static const std::vector<TKnownArtist> artists = {
        {"Кино",
         {{"Группа крови", 286},
          {"Звезда по имени Солнце", 225},
          {"Кукушка", 398},
          {"Пачка сигарет", 269},
          {"Восьмиклассница", 196},
          {"Хочу перемен!", 296}}},
        {"Сплин", {{"Моё сердце", 259}, {"Выхода нет", 245}, {"Романс", 218}, {"Орбит без сахара", 231}}},
        {"ДДТ", {{"Что такое осень", 298}, {"Родина", 276}, {"Это всё", 344}}},
        {"Земфира", {{"Искала", 238}, {"Хочешь?", 264}, {"Ариведерчи", 235}, {"Жить в твоей голове", 241}}},
        {"Би-2", {{"Полковнику никто не пишет", 262}, {"Варвара", 227}, {"Серебро", 215}}},
        {"Мумий Тролль", {{"Владивосток 2000", 164}, {"Утекай", 225}, {"Невеста?", 211}}},
        {"Король и Шут", {{"Лесник", 190}, {"Кукла колдуна", 203}, {"Прыгну со скалы", 187}}},
        {"Наутилус Помпилиус", {{"Прогулки по воде", 276}, {"Я хочу быть с тобой", 334}}},
        {"Агата Кристи", {{"Как на войне", 213}, {"Опиум для никого", 260}}},
        {"Машина Времени", {{"Поворот", 244}, {"Однажды мир прогнётся под нас", 231}}},
        {"Ария", {{"Беспечный ангел", 283}, {"Потерянный рай", 321}}},
        {"Любэ", {{"Комбат", 299}, {"Конь", 213}}},
        {"Чайф", {{"Аргентина - Ямайка 5:0", 215}, {"Ой-йо", 262}}},
        {"Алла Пугачёва", {{"Миллион алых роз", 268}, {"Айсберг", 218}}},
        {"Ёлка", {{"Прованс", 211}, {"Около тебя", 224}}},
        {"Звери", {{"Районы-кварталы", 222}, {"Всё, что тебя касается", 247}}},
        {"Ленинград", {{"WWW", 176}, {"Мне бы в небо", 233}}},
        {"Линда", {{"Ворона", 268}}},
        {"Баста", {{"Сансара", 279, "Диана Арбенина"}, {"Выпускной", 302}}},
        {"Лёша Свик", {{"Плакала", 176}}},
        {"Queen",
         {{"Bohemian Rhapsody", 354},
          {"We Will Rock You", 122},
          {"Don't Stop Me Now", 209},
          {"Radio Ga Ga", 348}}},
        {"The Beatles", {{"Yesterday", 125}, {"Let It Be", 243}, {"Hey Jude", 431}}},
        {"Daft Punk",
         {{"Get Lucky", 248, "Pharrell Williams"}, {"One More Time", 320}, {"Around the World", 429}}},
        {"AC/DC", {{"Back in Black", 255}, {"Highway to Hell", 208}, {"Thunderstruck", 292}}},
        {"Nirvana", {{"Smells Like Teen Spirit", 301}, {"Come as You Are", 219}}},
        {"Metallica", {{"Nothing Else Matters", 388}, {"Enter Sandman", 331}}},
        {"Radiohead", {{"Creep", 238}, {"Karma Police", 264}}},
        {"Coldplay", {{"Viva la Vida", 242}, {"Yellow", 269}, {"The Scientist", 309}}},
        {"Beyoncé", {{"Halo", 261}, {"Crazy in Love", 236, "Jay-Z"}}},
        {"Björk", {{"Army of Me", 234}, {"Hyperballad", 321}}},
        {"Sigur Rós", {{"Hoppípolla", 268}}},
        {"Mötley Crüe", {{"Kickstart My Heart", 282}}},
        {"Eminem", {{"Lose Yourself", 326}, {"Love the Way You Lie", 263, "Rihanna"}}},
        {"Rihanna", {{"Umbrella", 275, "Jay-Z"}, {"Diamonds", 225}}},
        {"Linkin Park", {{"Numb", 187}, {"In the End", 216}}},
        {"Depeche Mode", {{"Enjoy the Silence", 255}, {"Personal Jesus", 296}}},
        {"a-ha", {{"Take On Me", 225}}},
        {"Rammstein", {{"Du hast", 234}, {"Sonne", 272}}},
        {"Scorpions", {{"Wind of Change", 312}, {"Still Loving You", 386}}},
        {"Modern Talking", {{"You're My Heart, You're My Soul", 226}, {"Cheri, Cheri Lady", 224}}},
        {"ABBA", {{"Dancing Queen", 231}, {"Mamma Mia", 213}}},
        {"Gorillaz", {{"Feel Good Inc.", 221}, {"Clint Eastwood", 341}}},
        {"The Prodigy", {{"Breathe", 335}, {"Firestarter", 280}}},
        {"Muse", {{"Starlight", 240}, {"Uprising", 305}}},
        {"Massive Attack", {{"Teardrop", 330}}},
        {"Moby", {{"Porcelain", 241}}},
        {"Nightwish", {{"Nemo", 276}}},
        {"Red Hot Chili Peppers", {{"Californication", 329}, {"Otherside", 255}}},
        {"Guns N' Roses", {{"November Rain", 537}, {"Sweet Child O' Mine", 356}}},
        {"Simon & Garfunkel", {{"The Sound of Silence", 185}}},
        {"東京事変", {{"群青日和", 220}}},
    };
    return artists;
}

// Every adjective pairs with every noun, 16 by 16 giving 256 candidate Russian band names, of
// which 130 are used. Adding words changes the shuffle, and so every later draw.
const std::vector<const char*>& RussianAdjectives() {
    static const std::vector<const char*> words = {
        "Северный",  "Белый",     "Тихий",  "Ночной", "Южный",   "Синий",   "Красный",  "Золотой",
        "Последний", "Городской", "Летний", "Зимний", "Весёлый", "Дальний", "Железный", "Морской",
    };
    return words;
}

// The ё in one noun makes some band names differ from their ё-folded uploads.
const std::vector<const char*>& RussianNouns() {
    static const std::vector<const char*> words = {
        "Ветер",   "Город", "Берег",   "Проспект", "Сигнал", "Маяк", "Трамвай", "Пилот",
        "Рассвет", "Поезд", "Квартал", "Вокзал",   "Причал", "Ёж",   "Дождь",   "Патруль",
    };
    return words;
}

// English adjectives pair with nouns the same way, and a band may also get the language's prefix.
const std::vector<const char*>& EnglishAdjectives() {
    static const std::vector<const char*> words = {
        "Silver",  "Electric", "Midnight", "Broken", "Golden", "Neon",  "Velvet", "Paper",
        "Crystal", "Quiet",    "Wild",     "Lunar",  "Empty",  "Rusty", "Arctic", "Sonic",
    };
    return words;
}

const std::vector<const char*>& EnglishNouns() {
    static const std::vector<const char*> words = {
        "Harbor", "Echo",    "Foxes",  "Engines", "Rivers", "Lights", "Machines", "Parade",
        "Hearts", "Signals", "Wolves", "Tigers",  "Kids",   "Saints", "Waves",    "Radios",
    };
    return words;
}

// Each band takes 2 to 5 distinct titles from a shuffled copy of this pool, so the pool must keep
// at least 5 entries. Titles may repeat across bands, which gives a title search several artists.
const std::vector<const char*>& RussianTitles() {
    static const std::vector<const char*> words = {
        "Дорога домой",
        "Осенний вальс",
        "Ночной звонок",
        "Последний трамвай",
        "Небо над городом",
        "Письмо",
        "Тишина",
        "Снег",
        "Летний дождь",
        "Без тебя",
        "Ветер перемен",
        "Огни",
        "Весна",
        "Полёт",
        "Звёзды",
        "Река",
        "Берег",
        "Ещё один день",
        "Твои глаза",
        "Мой рок-н-ролл",
        "Часть 1",
        "Часть 2",
        "Не спать",
        "Всё пройдёт",
        "Танцы на стёклах",
        "Лето",
        "Метро",
        "Колыбельная",
        "Пустые улицы",
        "Навсегда",
        "Утро",
        "Крыши",
        "Пока горит свеча",
        "Ёлки-палки",
    };
    return words;
}

// The English title pool has the same minimum of 5 entries. The & and ' here fold to spaces in
// search words.
const std::vector<const char*>& EnglishTitles() {
    static const std::vector<const char*> words = {
        "Highway Lights",  "Paper Moon",    "Run Away",      "Golden Hour", "Falling",      "Tonight",
        "Cold Water",      "Heartbeat",     "Satellite",     "Stay",        "Home",         "Echoes",
        "Afterglow",       "Northern Sky",  "City Rain",     "Wildfire",    "Part 1",       "Part 2",
        "Don't Look Back", "Rock & Roll",   "Summer Nights", "Blue",        "Ghosts",       "Ocean Drive",
        "Radio",           "Electric Love", "Silence",       "Daydream",    "Neon Streets", "Runaway Train",
    };
    return words;
}

// There is one friend per name, in this order, so the count sets how many friends exist. List
// sizes are assigned by position through a 10-entry cycle: the last friend, index 23, gets
// sizes[3], 99 uploads.
const std::vector<const char*>& FriendNames() {
    static const std::vector<const char*> names = {
        "Анна Петрова",     "Дмитрий Соколов", "Екатерина Иванова", "Алексей Смирнов", "Ольга Кузнецова",
        "Сергей Попов",     "Мария Васильева", "Андрей Новиков",    "Юлия Морозова",   "Иван Волков",
        "Наталья Лебедева", "Павел Козлов",    "Татьяна Фёдорова",  "Артём Орлов",     "Ксения Андреева",
        "Михаил Макаров",   "Алёна Никитина",  "Николай Захаров",   "John Smith",      "Emma Müller",
        "Светлана Зайцева", "Роман Павлов",    "Елена Семёнова",    "Kevin O'Brien",
    };
    return names;
}

// Each video's description is one entry picked uniformly, so the list must not be empty.
const std::vector<const char*>& VideoDescriptions() {
    static const std::vector<const char*> texts = {
        "Официальный клип", "Концерт в Москве", "Live at Wembley", "Запись с фестиваля",
        "Лучшее качество",  "Fan video",        "Акустика",        "Репетиция",
    };
    return texts;
}

} // namespace sonaris::standin::demo
