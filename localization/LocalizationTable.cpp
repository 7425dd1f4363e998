// The text table: key, German text, English text. UTF-8. Texts are shown as they stand, so
// spelling and spacing here are what the user sees.
//
// The story lines are spoken in timeline order; a line that ends in "..." goes on in the next
// key. The court hearing notes its speaker beside each line.

#include "localization/LocalizationTable.h"

#include <array>

namespace {

// clang-format off
constexpr std::array<LocalizationEntry, LOCALIZATION_ENTRY_COUNT> LOCALIZATION_TABLE{{
    // scanning
    {"morvel_scanning_title", "Suche eine ebene Standfläche", "Find a flat place to stand"},
    {"morvel_scanning_tip_0", "Tipp 1: Richte dein Mobiltelefon auf einen flachen Untergrund.", "Tip #1 Point your mobile phone at a flat surface"},
    {"morvel_scanning_tip_1", "Tipp 2: Bewege dein Mobiltelefon langsam hin und her.", "Tip #2 Move your phone slowly from side to side."},
    {"morvel_scanning_tip_2", "Tipp 3: Schaue, dass es genug Licht hat.", "Tip #3 Make sure there is enough light."},
    // load
    {"morvel_load_panorama_image", "Lade Panoramabild ...", "Loading panoramic image ..."},
    // error
    {"morvel_error_load_panorama_image", "Oops, es gab einen Fehler beim Laden des Bildes. Bitte versuche es erneut.", "Oops, there was an error loading the image. Please try again."},
    // ar
    {"morvel_ar_initialization_failed", "Oops! Es ist etwas schief gelaufen. Starte das Erlebnis erneut und überprüfe, ob dein Gerät Augmented Reality-tauglich ist.", "Oops! Something went wrong. Restart the experience and check if your device supports Augmented Reality."},
    // recommend
    {"morvel_recommend_title", "Du brauchst die VOspera App!", "You need the VOspera app!"},
    {"morvel_recommend_text", "Hast du deine Wanderschuhe schon an? Lade jetzt den einzigartigen Begleiter für den Talvenmark-Weg herunter.", "Are you ready for a hike? Download the unique guide to the Talvenmark Trail."},
    // loom
    {"morvel_loom_living", "Wohnen", "Living"},
    {"morvel_loom_clock", "Arbeitszeit", "Working hours"},
    {"morvel_loom_rapport", "Frauen in der Fabrik", "Women in the factory"},
    {"morvel_loom_loom", "Webstuhl", "Loom"},
    // flood
    {"morvel_flood_bridge_wooden_bridge", "Holzbrücke", "Wooden bridge"},
    {"morvel_flood_railroad_bridge", "Eisenbahnbrücke", "Railway bridge"},
    {"morvel_flood_final_extent", "Finale Ausdehnung", "Maximum extension"},
    // webstuhl
    {"morvel_webstuhl_begruessung_0", "Grüß dich! Schön, dass du mich in der Weberei besuchst.", "Hello there! How nice of you to visit me at the weaving mill."},
    {"morvel_webstuhl_begruessung_1", "Ich arbeite hier am Webstuhl, seit ich vierzehn Jahre alt bin.", "I have worked here at the loom since I was fourteen years old."},
    {"morvel_webstuhl_begruessung_2", "Das Rattern der Maschinen hört man bis auf die Straße hinaus.", "You can hear the machines rattling all the way out in the street."},
    {"morvel_webstuhl_begruessung_3", "Um mich herum liegen ein paar Dinge, die viel über unser Leben erzählen...", "Around me lie a few things that tell a lot about our life..."},
    {"morvel_webstuhl_begruessung_4", "...tippe einfach eines davon an, dann erzähle ich dir seine Geschichte.", "...just tap one of them, and I will tell you its story."},
    {"morvel_webstuhl_frauen_0", "Dieses Blatt ist ein Rapport. Darauf ist das Muster des Stoffes aufgezeichnet.", "This sheet is a report. The pattern of the fabric is drawn on it."},
    {"morvel_webstuhl_frauen_1", "In der Fabrik arbeiteten mehr Frauen als Männer, oft noch ganz junge Mädchen.", "More women than men worked in the factory, often girls who were still very young."},
    {"morvel_webstuhl_frauen_2", "Für die gleiche Arbeit bekamen wir viel weniger Lohn als die Männer.", "For the same work we earned a good deal less than the men."},
    {"morvel_webstuhl_frauen_3", "Trotzdem brauchte die Familie jede einzelne Münze davon...", "Still, the family needed every single coin of it..."},
    {"morvel_webstuhl_frauen_4", "...und nach der Schicht warteten zu Hause noch der Haushalt und die Kinder.", "...and after the shift, the housework and the children were waiting at home."},
    {"morvel_webstuhl_arbeitszeit_0", "Diese Uhr bestimmte unseren ganzen Tag.", "This clock ruled our whole day."},
    {"morvel_webstuhl_arbeitszeit_1", "Die Fabriksirene weckte uns schon um fünf Uhr morgens.", "The factory siren woke us at five o'clock in the morning."},
    {"morvel_webstuhl_arbeitszeit_2", "Um sechs Uhr mussten wir an den Maschinen stehen, pünktlich auf die Minute.", "At six o'clock we had to be at the machines, on the dot."},
    {"morvel_webstuhl_arbeitszeit_3", "Wer zu spät kam, dem wurde ein Teil des Lohnes abgezogen.", "Whoever came late had part of their wages docked."},
    {"morvel_webstuhl_arbeitszeit_4", "Gearbeitet wurde zwölf Stunden am Tag, auch am Samstag...", "We worked twelve hours a day, Saturdays included..."},
    {"morvel_webstuhl_arbeitszeit_5", "...mit nur einer kurzen Pause für das Mittagessen.", "...with only a short break for lunch."},
    {"morvel_webstuhl_arbeitszeit_6", "Erst neue Gesetze brachten nach und nach kürzere Arbeitstage.", "Only new laws slowly brought shorter working days."},
    {"morvel_webstuhl_arbeitszeit_7", "Heute kann man sich so lange Schichten kaum mehr vorstellen.", "Today, such long shifts are hard to imagine."},
    {"morvel_webstuhl_clock", "Uhr", "Clock"},
    {"morvel_webstuhl_loom", "Webmaschine", "Weaving loom"},
    {"morvel_webstuhl_paper", "Rapport", "Report"},
    {"morvel_webstuhl_keys", "Schlüssel", "Keys"},
    {"morvel_webstuhl_webstuhl_0", "Das ist mein Webstuhl. Ich kenne jedes Geräusch, das er macht.", "This is my loom. I know every sound it makes."},
    {"morvel_webstuhl_webstuhl_1", "Längs laufen die Kettfäden, und quer dazu schießt das Schiffchen den Schussfaden hindurch.", "The warp threads run lengthwise, and the shuttle shoots the weft thread across them."},
    {"morvel_webstuhl_webstuhl_2", "Früher wurde von Hand gewebt, zu Hause in der Stube.", "In the old days, weaving was done by hand, at home in the parlour."},
    {"morvel_webstuhl_webstuhl_3", "Mit den mechanischen Webstühlen ging alles viel schneller...", "With the power looms, everything went much faster..."},
    {"morvel_webstuhl_webstuhl_4", "...bald bediente eine Weberin zwei oder sogar vier Maschinen gleichzeitig.", "...soon one weaver tended two or even four machines at once."},
    {"morvel_webstuhl_webstuhl_5", "Dabei musste ich immer aufpassen, ob ein Faden reißt.", "All the while I had to watch out for a broken thread."},
    {"morvel_webstuhl_webstuhl_6", "Ein gerissener Faden hieß: Maschine anhalten, Faden knüpfen, schnell weitermachen.", "A broken thread meant: stop the machine, tie the thread, carry on quickly."},
    {"morvel_webstuhl_webstuhl_7", "Bezahlt wurden wir nämlich nach der Länge des gewebten Stoffes.", "You see, we were paid by the length of cloth we wove."},
    {"morvel_webstuhl_webstuhl_8", "Der Lärm war so laut, dass wir uns mit Zeichen verständigten.", "The noise was so loud that we talked to each other in signs."},
    {"morvel_webstuhl_webstuhl_9", "Viele von uns hörten im Alter schlecht...", "Many of us were hard of hearing in old age..."},
    {"morvel_webstuhl_webstuhl_10", "...und der feine Baumwollstaub setzte sich in der Lunge fest.", "...and the fine cotton dust settled in our lungs."},
    {"morvel_webstuhl_wohnen_0", "Das sind die Schlüssel zu unserer Wohnung im Arbeiterhaus.", "These are the keys to our flat in the workers' house."},
    {"morvel_webstuhl_wohnen_1", "Das Haus gehörte der Fabrik, wie fast alles hier im Dorf.", "The house belonged to the factory, like almost everything here in the village."},
    {"morvel_webstuhl_wohnen_2", "Wir wohnten zu sechst in zwei kleinen Zimmern.", "The six of us lived in two small rooms."},
    {"morvel_webstuhl_wohnen_3", "Die Küche teilten wir mit der Familie nebenan.", "We shared the kitchen with the family next door."},
    {"morvel_webstuhl_wohnen_4", "Das Wasser holten wir am Brunnen im Hof...", "We fetched our water from the well in the yard..."},
    {"morvel_webstuhl_wohnen_5", "...und der Abort war ein Häuschen am Ende des Gartens.", "...and the privy was a little hut at the end of the garden."},
    {"morvel_webstuhl_wohnen_6", "Im Garten pflanzten wir Kartoffeln, Kohl und Bohnen an.", "In the garden we grew potatoes, cabbage and beans."},
    {"morvel_webstuhl_wohnen_7", "Das half, wenn der Lohn am Ende des Monats nicht reichte.", "That helped when the wages ran out at the end of the month."},
    {"morvel_webstuhl_wohnen_8", "Die Miete zog uns die Fabrik direkt vom Lohn ab.", "The factory took the rent straight out of our wages."},
    {"morvel_webstuhl_wohnen_9", "Wer seine Stelle verlor, verlor damit auch sein Zuhause.", "Whoever lost their job lost their home as well."},
    {"morvel_webstuhl_wohnen_10", "Trotzdem hielten wir Nachbarn fest zusammen...", "Still, we neighbours stuck together..."},
    {"morvel_webstuhl_wohnen_11", "...und sonntags wurde im Hof gesungen und gelacht.", "...and on Sundays there was singing and laughter in the yard."},
    {"morvel_webstuhl_verabschiedung_0", "Jetzt weißt du, wie wir hier gelebt und gearbeitet haben.", "Now you know how we lived and worked here."},
    {"morvel_webstuhl_verabschiedung_1", "Die Sirene ruft, meine Pause ist vorbei.", "The siren is calling, my break is over."},
    {"morvel_webstuhl_verabschiedung_2", "Leb wohl und eine gute Wanderung!", "Farewell, and enjoy your hike!"},
    // torfstecher
    {"morvel_torfstecher_sod", "Torfsode", "Peat sod"},
    {"morvel_torfstecher_spade", "Torfspaten", "Peat spade"},
    {"morvel_torfstecher_apple_juice", "Most", "Cider"},
    {"morvel_torfstecher_wheelbarrow", "Schubkarren", "Wheelbarrow"},
    {"morvel_torfstecher_string", "Schnur", "String"},
    {"morvel_torfstecher_vorstellung_0", "Hallo! Ich bin der Torfstecher hier im Moor.", "Hello! I am the peat cutter here in the bog."},
    {"morvel_torfstecher_vorstellung_1", "Den ganzen Sommer steche ich Torf, damit die Leute im Winter heizen können.", "All summer long I cut peat, so that people can heat their homes in winter."},
    {"morvel_torfstecher_vorstellung_2", "Hilfst du mir bei der Arbeit? Dann zeige ich dir, wie es geht.", "Will you help me with the work? Then I will show you how it is done."},
    {"morvel_torfstecher_schnur_0", "Zuerst muss ich abmessen, wo ich den Torf steche.", "First I have to measure out where to cut the peat."},
    {"morvel_torfstecher_schnur_1", "Dafür spanne ich eine lange Linie über das Moor...", "For that I stretch a long line across the bog..."},
    {"morvel_torfstecher_schnur_2", "...damit die Torfwand schön gerade wird.", "...so that the peat wall turns out nice and straight."},
    {"morvel_torfstecher_schnur_3", "Was brauche ich dafür? Zeig mir die Schnur!", "What do I need for that? Show me the string!"},
    {"morvel_torfstecher_spaten_0", "Genau, die Schnur! Jetzt ist die Linie abgesteckt.", "That's right, the string! Now the line is marked out."},
    {"morvel_torfstecher_spaten_1", "Als Nächstes schneide ich die Soden aus dem nassen Boden.", "Next I cut the sods out of the wet ground."},
    {"morvel_torfstecher_spaten_2", "Dafür brauche ich ein Werkzeug mit einem schmalen, scharfen Blatt...", "For that I need a tool with a narrow, sharp blade..."},
    {"morvel_torfstecher_spaten_3", "...weißt du, welches? Zeig mir den Torfspaten!", "...do you know which one? Show me the peat spade!"},
    {"morvel_torfstecher_karren_0", "Richtig, mit dem Torfspaten steche ich die Soden Stück für Stück heraus.", "Right, with the peat spade I cut out the sods one by one."},
    {"morvel_torfstecher_karren_1", "Die nassen Soden sind schwer, und zum Trocknen müssen sie auf die Wiese.", "The wet sods are heavy, and they have to go onto the meadow to dry."},
    {"morvel_torfstecher_karren_2", "Womit bringe ich sie dorthin? Zeig mir den Schubkarren!", "What do I use to take them there? Show me the wheelbarrow!"},
    {"morvel_torfstecher_most_0", "Gut, mit dem Schubkarren fahre ich die Soden zum Trockenplatz.", "Good, with the wheelbarrow I take the sods to the drying ground."},
    {"morvel_torfstecher_most_1", "Das ist harte Arbeit, von früh bis spät, bei Sonne und bei Regen.", "It is hard work, from dawn to dusk, in sunshine and in rain."},
    {"morvel_torfstecher_most_2", "Mittags setzen wir uns an den Grabenrand und machen Rast.", "At noon we sit down at the edge of the ditch and take a rest."},
    {"morvel_torfstecher_most_3", "Dann gibt es Brot, Speck und etwas zu trinken...", "Then there is bread, bacon and something to drink..."},
    {"morvel_torfstecher_most_4", "...etwas aus Äpfeln, das uns wieder Kraft gibt.", "...something made from apples that gives us back our strength."},
    {"morvel_torfstecher_most_5", "Was trinken wir? Zeig mir den Most!", "What do we drink? Show me the cider!"},
    {"morvel_torfstecher_torfsode_0", "Prost! Ein Schluck Most tut nach der Arbeit gut.", "Cheers! A sip of cider does you good after work."},
    {"morvel_torfstecher_torfsode_1", "Den ganzen Sommer lang trocknen die Soden im Wind.", "All summer long the sods dry in the wind."},
    {"morvel_torfstecher_torfsode_2", "Im Herbst sind sie leicht und brennen gut im Ofen.", "By autumn they are light and burn well in the stove."},
    {"morvel_torfstecher_torfsode_3", "Und was haben wir den ganzen Tag gestochen? Zeig mir die Torfsode!", "And what have we been cutting all day? Show me the peat sod!"},
    {"morvel_torfstecher_verabschiedung_0", "Bravo, das ist eine Torfsode! Du hast alles gefunden.", "Bravo, that is a peat sod! You found everything."},
    {"morvel_torfstecher_verabschiedung_1", "Heute ist das Moor geschützt, und niemand sticht hier mehr Torf.", "Today the bog is protected, and nobody cuts peat here any more."},
    {"morvel_torfstecher_verabschiedung_2", "Danke für deine Hilfe und eine gute Wanderung!", "Thank you for your help, and enjoy your hike!"},
    {"morvel_torfstecher_falsch", "Das ist falsch versuch es noch einmal.", "Incorrect, please try again."},
    {"morvel_torfstecher_richtig", "Gut gemacht.", "Well done."},
    // gericht
    {"morvel_gericht_dialog_0", "Ruhe bitte! Das Gericht ist eröffnet.", "Silence, please! The court is now in session."},  // judge
    {"morvel_gericht_dialog_1", "Wir verhandeln heute den Streit um die Wiese am Bach.", "Today we hear the dispute over the meadow by the stream."},  // judge
    {"morvel_gericht_dialog_2", "Kläger, tritt vor und trage deine Klage vor.", "Plaintiff, step forward and state your complaint."},  // judge
    {"morvel_gericht_dialog_3", "Hohes Gericht, dieser Mann hat seine Kühe auf meiner Wiese weiden lassen...", "Your Honour, this man let his cows graze on my meadow..."},  // plaintiff
    {"morvel_gericht_dialog_4", "...drei Tage lang, bis kein Halm mehr stand!", "...for three whole days, until not a single blade was left!"},  // plaintiff
    {"morvel_gericht_dialog_5", "Nun fehlt mir das Heu für den ganzen Winter.", "Now I have no hay for the whole winter."},  // plaintiff
    {"morvel_gericht_dialog_6", "Angeklagter, was sagst du dazu?", "Accused, what do you say to that?"},  // judge
    {"morvel_gericht_dialog_7", "Das ist nicht wahr, Herr Richter! Ich habe meine Kühe nicht auf seine Wiese getrieben.", "That is not true, Your Honour! I did not drive my cows onto his meadow."},  // accused
    {"morvel_gericht_dialog_8", "Meine Kühe standen die ganze Zeit auf meiner eigenen Weide.", "My cows were on my own pasture the whole time."},  // accused
    {"morvel_gericht_dialog_9", "Lüge! Ich habe sie mit eigenen Augen gesehen.", "Lies! I saw them with my own eyes."},  // plaintiff
    {"morvel_gericht_dialog_10", "Ruhe! Jeder kommt an die Reihe.", "Quiet! Everyone will have their turn."},  // judge
    {"morvel_gericht_dialog_11", "Kläger, wann genau hast du die Kühe gesehen?", "Plaintiff, when exactly did you see the cows?"},  // judge
    {"morvel_gericht_dialog_12", "Am Montag nach dem Markttag, früh am Morgen.", "On the Monday after market day, early in the morning."},  // plaintiff
    {"morvel_gericht_dialog_13", "Es waren drei braune Kühe, eine davon mit einer Glocke.", "There were three brown cows, one of them wearing a bell."},  // plaintiff
    {"morvel_gericht_dialog_14", "Herr Richter, darf ich eine Frage stellen?", "Your Honour, may I ask a question?"},  // juror
    {"morvel_gericht_dialog_15", "Bitte, Geschworener.", "Go ahead, juror."},  // judge
    {"morvel_gericht_dialog_16", "Wie viele Kühe hat der Angeklagte?", "How many cows does the accused own?"},  // juror
    {"morvel_gericht_dialog_17", "Ich habe drei Kühe, das stimmt...", "I have three cows, that is true..."},  // accused
    {"morvel_gericht_dialog_18", "...aber braune Kühe gibt es im ganzen Tal!", "...but there are brown cows all over the valley!"},  // accused
    {"morvel_gericht_dialog_19", "Und trägt eine davon eine Glocke?", "And does one of them wear a bell?"},  // juror
    {"morvel_gericht_dialog_20", "Ja, die Berta. Aber das beweist gar nichts.", "Yes, Berta does. But that proves nothing at all."},  // accused
    {"morvel_gericht_dialog_21", "Gibt es einen Zaun zwischen den beiden Grundstücken?", "Is there a fence between the two plots of land?"},  // judge
    {"morvel_gericht_dialog_22", "Ja, einen Holzzaun, den ich selbst gebaut habe.", "Yes, a wooden fence, which I built myself."},  // plaintiff
    {"morvel_gericht_dialog_23", "Und dieser Zaun ist morsch, das weiß das ganze Dorf!", "And that fence is rotten, the whole village knows it!"},  // accused
    {"morvel_gericht_dialog_24", "Mein Zaun ist in bestem Zustand!", "My fence is in the best of shape!"},  // plaintiff
    {"morvel_gericht_dialog_25", "Nach dem Sturm letzte Woche lag ein ganzes Stück davon im Gras.", "After the storm last week, a whole section of it was lying in the grass."},  // accused
    {"morvel_gericht_dialog_26", "So, so. Der Zaun war also kaputt?", "I see. So the fence was broken?"},  // judge
    {"morvel_gericht_dialog_27", "Nun ja... ein kleines Stück vielleicht.", "Well... a small section, perhaps."},  // plaintiff
    {"morvel_gericht_dialog_28", "Dann könnten die Kühe von selbst hinübergelaufen sein.", "Then the cows might have wandered over by themselves."},  // juror
    {"morvel_gericht_dialog_29", "Und wenn schon! Seine Kühe, sein Schaden.", "Even so! His cows, his damage."},  // plaintiff
    {"morvel_gericht_dialog_30", "Sein Zaun, sein Schaden, sage ich!", "His fence, his damage, I say!"},  // accused
    {"morvel_gericht_dialog_31", "Genug! Hier wird nicht geschrien.", "Enough! There will be no shouting in this court."},  // judge
    {"morvel_gericht_dialog_32", "Ich rufe einen Zeugen. Wo ist der Hirtenjunge vom Oberdorf?", "I call a witness. Where is the shepherd boy from the upper village?"},  // judge
    {"morvel_gericht_dialog_33", "Er liegt krank im Bett, Herr Richter, aber er hat mir etwas erzählt.", "He is ill in bed, Your Honour, but he told me something."},  // juror
    {"morvel_gericht_dialog_34", "Dann berichte, was er gesagt hat.", "Then tell us what he said."},  // judge
    {"morvel_gericht_dialog_35", "Er hat die Kühe am Montag auf der Wiese am Bach gesehen...", "He saw the cows on the meadow by the stream on Monday..."},  // juror
    {"morvel_gericht_dialog_36", "...und er hat sie am Abend wieder zurückgetrieben.", "...and in the evening he drove them back again."},  // juror
    {"morvel_gericht_dialog_37", "Zurückgetrieben? Davon hat er mir nichts gesagt!", "Drove them back? He never told me about that!"},  // accused
    {"morvel_gericht_dialog_38", "Da hört ihr es! Die Kühe waren auf meiner Wiese!", "There, you hear it! The cows were on my meadow!"},  // plaintiff
    {"morvel_gericht_dialog_39", "Einen Tag lang, nicht drei.", "For one day, not three."},  // judge
    {"morvel_gericht_dialog_40", "Ein Tag, drei Tage... das Gras ist trotzdem weg.", "One day, three days... the grass is gone all the same."},  // plaintiff
    {"morvel_gericht_dialog_41", "Wie groß ist die Wiese denn?", "How big is the meadow, then?"},  // juror
    {"morvel_gericht_dialog_42", "Etwa ein halber Morgen.", "About half an acre."},  // plaintiff
    {"morvel_gericht_dialog_43", "Drei Kühe fressen an einem Tag keinen halben Morgen leer.", "Three cows cannot graze half an acre bare in a single day."},  // juror
    {"morvel_gericht_dialog_44", "Eben! Der Kläger übertreibt, wie immer.", "Exactly! The plaintiff is exaggerating, as always."},  // accused
    {"morvel_gericht_dialog_45", "Und wer hat im Frühjahr meine Hühner erschreckt?", "And who frightened my hens in the spring?"},  // plaintiff
    {"morvel_gericht_dialog_46", "Das gehört nicht hierher. Bleiben wir bei der Wiese.", "That does not belong here. Let us stay with the meadow."},  // judge
    {"morvel_gericht_dialog_47", "Angeklagter, wusstest du, dass der Zaun kaputt war?", "Accused, did you know that the fence was broken?"},  // judge
    {"morvel_gericht_dialog_48", "Ja... ich habe es gesehen, als ich Holz holte.", "Yes... I saw it when I went to fetch wood."},  // accused
    {"morvel_gericht_dialog_49", "Und trotzdem hast du deine Kühe auf die Weide gelassen?", "And still you let your cows out to pasture?"},  // judge
    {"morvel_gericht_dialog_50", "Was sollte ich tun? Die Tiere brauchen Futter.", "What was I to do? The animals need feed."},  // accused
    {"morvel_gericht_dialog_51", "Du hättest deinen Nachbarn warnen können.", "You could have warned your neighbour."},  // juror
    {"morvel_gericht_dialog_52", "Das stimmt wohl. Das hätte ich tun sollen.", "That is probably true. I should have done that."},  // accused
    {"morvel_gericht_dialog_53", "Und ich hätte meinen Zaun flicken sollen... das gebe ich zu.", "And I should have mended my fence... I admit that."},  // plaintiff
    {"morvel_gericht_dialog_54", "Sieh an, es kommt Vernunft in die Sache.", "Well, well, some sense is coming into this matter."},  // judge
    {"morvel_gericht_dialog_55", "Das Gericht zieht sich zur Beratung zurück.", "The court will now withdraw to deliberate."},  // judge
    {"morvel_gericht_dialog_56", "Herr Richter, ich meine, beide tragen einen Teil der Schuld.", "Your Honour, I believe both of them share part of the blame."},  // juror
    {"morvel_gericht_dialog_57", "Das sehe ich genauso.", "I see it the same way."},  // judge
    {"morvel_gericht_dialog_58", "Hört das Urteil!", "Hear the verdict!"},  // judge
    {"morvel_gericht_dialog_59", "Der Angeklagte hat seine Kühe trotz des kaputten Zauns weiden lassen...", "The accused let his cows graze despite the broken fence..."},  // judge
    {"morvel_gericht_dialog_60", "...darum gibt er dem Kläger zwei Fuder Heu für den Winter.", "...therefore he shall give the plaintiff two cartloads of hay for the winter."},  // judge
    {"morvel_gericht_dialog_61", "Der Kläger hat seinen Zaun nicht geflickt...", "The plaintiff did not mend his fence..."},  // judge
    {"morvel_gericht_dialog_62", "...darum baut er ihn zusammen mit dem Angeklagten wieder auf.", "...therefore he shall rebuild it together with the accused."},  // judge
    {"morvel_gericht_dialog_63", "Die Kosten des Gerichts tragen beide zu gleichen Teilen.", "Both shall bear the costs of the court in equal parts."},  // judge
    {"morvel_gericht_dialog_64", "Zwei Fuder Heu... na gut, damit kann ich leben.", "Two cartloads of hay... all right, I can live with that."},  // accused
    {"morvel_gericht_dialog_65", "Und ich helfe beim Zaun. Aber er bringt das Holz!", "And I will help with the fence. But he brings the wood!"},  // plaintiff
    {"morvel_gericht_dialog_66", "Abgemacht, Nachbar.", "Agreed, neighbour."},  // accused
    {"morvel_gericht_dialog_67", "So endet ein Streit, wie es sein soll.", "That is how a quarrel ought to end."},  // juror
    {"morvel_gericht_dialog_68", "Das Urteil ist gesprochen.", "The verdict has been given."},  // judge
    {"morvel_gericht_dialog_69", "Reicht euch die Hand und geht in Frieden nach Hause.", "Shake hands and go home in peace."},  // judge
    {"morvel_gericht_dialog_70", "Die Sitzung ist geschlossen.", "The session is closed."},  // judge
    {"morvel_gericht_angeklagter", "Angeklagter", "Accused"},
    {"morvel_gericht_klaeger", "Kläger", "Plaintiff"},
    {"morvel_gericht_geschworener", "Geschworener", "Juror"},
    {"morvel_gericht_richter", "Richter", "Judge"},
    // duduv
    {"morvel_duduv_library", "Bibliothek", "Library"},
    {"morvel_duduv_bridge", "Holzbrücke", "Wooden bridge"},
    {"morvel_duduv_courtyard", "Innenhof", "Courtyard"},
    {"morvel_duduv_chapel", "Kapelle", "Chapel"},
    {"morvel_duduv_dining_room", "Speisesaal", "Dining room"},
    {"morvel_duduv_south_rondel", "Südrondell", "South rondel"},
    {"morvel_duduv_vestibule", "Vestibühl", "Vestibule"},
    {"morvel_duduv_corridor", "Vorraum zum Speisesaal", "Corridor next to the dining room"},
    // duverazir
    {"morvel_duverazir_courtyard", "Innenhof", "Courtyard"},
    {"morvel_duverazir_hall", "Palas", "Hall"},
    {"morvel_duverazir_crest_room", "Wappenzimmer", "Crest room"},
    {"morvel_duverazir_tile_stove", "Kachelofen", "Tiled stove"},
    {"morvel_duverazir_balcony", "Rundgang", "Balcony"},
    {"morvel_duverazir_bath", "Bad", "Bath"},
    {"morvel_duverazir_kitchen", "Küche", "Kitchen"},
    {"morvel_duverazir_bedroom", "Schlafzimmer", "Bedroom"},
    // kastell
    {"morvel_kastell_church", "Kirche", "Church"},
    {"morvel_kastell_excavation", "Ausgrabung", "Excavation"},
    {"morvel_kastell_baptistery", "Taufbecken", "Baptistry"},
    {"morvel_kastell_beneath", "Unter der Kirche", "Beneath the church"},
    // church
    {"morvel_church_5jh", "Profaner Gebäudekomplex", "Profane building complex"},
    {"morvel_church_8jh", "Erster möglicher Kirchenbau", "Possibly first church building"},
    {"morvel_church_now", "Kirche", "Church"},
    {"morvel_church_5jh_epoch", "5. - 7. Jahrhundert", "5th - 7th century"},
    {"morvel_church_8jh_epoch", "8. - 9. Jahrhundet", "8th - 9th century"},
    {"morvel_church_now_epoch", "heute", "Today"},
    // ueberflutung
    {"morvel_ueberflutung_dammbruch_title", "Dammbruch", "Breach in the dam"},
    {"morvel_ueberflutung_dammbruch_subtitle", "Eisenbahnbrücke bei Daruri\n25. September 1927 ca. 19 Uhr", "Railroad bridge near Daruri\n25 September 1927, 7pm"},
    {"morvel_ueberflutung_meineposition_title", "Deine heutige Position", "Your current position"},
    {"morvel_ueberflutung_meineposition_subtitle", "Wasserstand damals: 4.29m", "Water level at the time:  4.29m"},
}};
// clang-format on

constexpr std::string_view KEY_PREFIX = "morvel_";

// std::array zero-fills missing initialisers, so a short table would show up as empty rows.
constexpr bool AllRowsFilled() {
    // The table's length is fixed by LOCALIZATION_ENTRY_COUNT, not by the rows written. More rows
    // than that do not compile as they stand; fewer do, and this loop is what notices them. Adding
    // a text therefore means adding a row and raising the count together.
    for (const LocalizationEntry& entry : LOCALIZATION_TABLE) {
        // An empty text is refused as well as an empty key. GetText answers an unknown key with an
        // empty string, so a blank translation would look the same to a caller as a key that is
        // not in the table. Only the length is tested: a text made of spaces passes.
        if (entry.key.empty() || entry.german.empty() || entry.english.empty()) {
            // The first incomplete row settles the answer. The result says that some row is
            // incomplete, not which one.
            return false;
        }
    }
    return true;
}

// The prefix is part of the key and is not stripped anywhere in the lookup, so callers pass the
// full form, such as "morvel_loom_clock". A row entered as "loom_clock" could not be found under
// that name; this check turns such a slip into a build error.
constexpr bool AllKeysPrefixed() {
    for (const LocalizationEntry& entry : LOCALIZATION_TABLE) {
        // The comparison is exact and case-sensitive, so "Morvel_loom_clock" fails. What follows
        // the prefix is not examined: the section names and number suffixes are a habit of the
        // table that the build does not enforce. An empty key fails here too.
        if (!entry.key.starts_with(KEY_PREFIX)) {
            return false;
        }
    }
    return true;
}

// Compares each row with the rows after it, which leaves the table free to stay in story order,
// with no sorting needed. The work grows with the square of the row count: 200 rows take 200 * 199
// / 2 = 19,900 comparisons. All of it happens in the compiler, which may limit how many steps a
// constant expression can take, so a far larger table could need another method or a higher limit.
constexpr bool AllKeysDistinct() {
    for (std::size_t i = 0; i < LOCALIZATION_TABLE.size(); ++i) {
        // Starting at i + 1 keeps a row from being compared with itself and meets each pair once.
        // Three rows give the pairs (0,1), (0,2) and (1,2); for the last row the inner loop does
        // not run.
        for (std::size_t j = i + 1; j < LOCALIZATION_TABLE.size(); ++j) {
            // Only keys have to differ. Texts may repeat: "Innenhof" stands under both
            // morvel_duduv_courtyard and morvel_duverazir_courtyard, which lets one place be
            // reworded without touching the other.
            if (LOCALIZATION_TABLE[i].key == LOCALIZATION_TABLE[j].key) {
                // A repeated key would otherwise go unnoticed at run time: emplace in
                // InitTranslations keeps the entry already present and ignores the later row, so
                // the second pair of texts would not be shown in either language.
                return false;
            }
        }
    }
    return true;
}

// The three checks run while compiling and cost nothing when the program starts. They also
// overlap: a table one row short fails this check and the prefix check, because the blank row has
// an empty key, and a table two or more rows short fails the distinctness check as well, because
// blank keys equal each other. When several messages appear at once, compare the row count with
// LOCALIZATION_ENTRY_COUNT first.
static_assert(AllRowsFilled(), "every row needs a key and both texts");
// Covers the table's side only. A key misspelled where a text is requested still compiles and
// yields an empty string at run time.
static_assert(AllKeysPrefixed(), "every key begins with \"morvel_\"");
// InitTranslations relies on this: it ignores the result of emplace, so each map ends up with
// exactly one entry per row only because the keys differ.
static_assert(AllKeysDistinct(), "keys must be unique");

}  // namespace

// The table is local to this source file, and this function is the way other files reach it. It
// returns a view in table order, not a copy. The table has static storage, so the view and the
// keys in it remain valid for the whole run, which the maps in Localization depend on because they
// store those keys as views. Building the table at run time in a local container would leave the
// maps with dangling keys.
std::span<const LocalizationEntry, LOCALIZATION_ENTRY_COUNT> LocalizationEntries() {
    // The array converts to the span implicitly. Since the length is part of both types, a
    // mismatch between the table and the declared return type stops the build instead of cutting
    // rows off.
    return LOCALIZATION_TABLE;
}
