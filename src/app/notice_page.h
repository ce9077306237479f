// The terms of use and disclaimer shown on the notice page: its lines, and drawing them wrapped
// to the card. The page around it (card, button "我了解，開始使用", closing) is the frame's.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lingban {

struct App;

// The notice, line by line; "" is an empty line. Lines under a heading start with two spaces,
// continuation lines with four.
inline constexpr std::array<std::string_view, 41> NOTICE_LINES = {
    "澄曜-雲箋靈板　使用須知與免責聲明",
    "",
    "開始使用本軟體，即表示你已閱讀並同意以下內容。",
    "",
    "一、這是什麼",
    "  本軟體只用來「產生字盤」：把文字依亂數或部首排成圓盤、方格，供列印或在螢幕上顯示。",
    "  適合民俗文化研究、教學、創作、展覽與娛樂。本軟體不屬於任何宗教或團體，也不代表任何信仰立場。",
    "",
    "二、結果不代表任何預測",
    "  ・盤面上的字是程式隨機產生的；施作時指到哪些字，來自使用者自己的動作與手部移動。",
    "  ・任何結果都不代表神明、祖先、靈界或任何超自然力量的旨意，不構成預言、保證或建議。",
    "  ・「智慧連詞」只是依詞庫把相關的字圈起來，屬於文字比對，不是解讀或指示。",
    "",
    "三、重大事情請找專業的人",
    "  身體健康、心理狀況、法律糾紛、財務投資、借貸、婚姻感情、工作去留、人身安全等決定，",
    "  請諮詢醫師、律師、會計師、社工等專業人士，不要依照盤面結果決定。身體不適請就醫。",
    "",
    "四、禁止的用途",
    "  ・不得用來詐騙、斂財、恐嚇或操控他人：例如宣稱「保證靈驗」、收費改運消災、以結果逼人做決定或交出財物。",
    "  ・不得用來散布謠言、誹謗他人，或冒犯、貶低任何宗教、信仰、族群與團體。",
    "  ・不得替他人「問事」並收取費用卻宣稱結果有超自然效力。",
    "  違反者須自行負擔一切法律責任，與開發者無關。",
    "",
    "五、身心與場合",
    "  ・心情低落、容易受驚嚇、精神狀況不穩定、懷孕或身體不適時，請不要使用；使用中感到不舒服請立即停止。",
    "  ・未滿 18 歲請在家長或師長陪同下使用。",
    "  ・在公共場所、別人家裡、寺廟宮廟、學校、醫院等場所使用前，請先取得場地管理人與在場者的同意，尊重當地習俗。",
    "  ・注意夜間與封閉空間的安全；請勿在駕駛或操作機具時使用。",
    "  ・如果有傷害自己的念頭，請立刻撥打 1925 安心專線（24 小時）或 1995 生命線。",
    "",
    "六、文字內容與個人資料",
    "  ・內建詞庫只收一般用語與民俗信仰的通俗名稱。你自己加入的詞、圓圈文字、「一定要出現的字詞」由你自行負責。",
    "  ・填入他人姓名、地址等個人資料時，資料只存在你自己的電腦；未經當事人同意，請勿公開散布含他人個資的盤面或影片。",
    "",
    "七、字型與印製品",
    "  ・本軟體使用你電腦裡已安裝的字型畫字，不附字型檔。印出的字盤可自由個人使用；",
    "    若要大量印製販售或商業出版，請自行確認所用字型的授權範圍。",
    "",
    "八、軟體本身",
    "  ・本軟體按現狀提供。在法律允許的最大範圍內，因使用或無法使用本軟體、或因相信盤面結果所做的任何決定，",
    "    造成的直接或間接損害，開發者不負賠償責任。",
};

// Cuts one line into pieces no wider than max_width (a piece holds at least one character), at
// any character, except that closing punctuation (，。、；：！？」』）) stays with the character
// before it. Pieces after the first keep the line's leading spaces. advance gives a character's
// width.
std::vector<std::string> wrap_line(std::string_view line, float max_width,
                                   const std::function<float(uint32_t)>& advance);

// "使用須知與免責聲明": opens the notice page.
void open_notice_page(App& app);

}  // namespace lingban
