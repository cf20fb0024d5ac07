#pragma once

#include "core/dbf/DatabaseKey.h"

#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

// Helpers shared by the benchmarks: sample words, the reference read of a table file and timing.
namespace bench {

// The folder a benchmark writes its tables to: the one given (created when missing, kept
// afterwards) or a temporary one removed at the end. Says why on `err` when it cannot be had.
class WorkFolder
{
public:
    WorkFolder(const QString &given, QTextStream &err);
    bool isValid() const { return !m_path.isEmpty(); }
    const QString &path() const { return m_path; }

private:
    std::optional<QTemporaryDir> m_temporary;
    QString m_path;
};

struct SampleWord
{
    const char *primary; // UTF-8
    const char *secondary;
    const char *example;
    const char *exampleTranslation;
    bool feminine;
};

// A food category, Spanish to English.
inline constexpr SampleWord SampleWords[] = {
    { "la manzana", "the apple", "La manzana está muy dulce.", "The apple is very sweet.", true },
    { "el pan", "the bread", "Compramos pan cada mañana.", "We buy bread every morning.", false },
    { "la leche", "the milk", "¿Quieres leche con el café?", "Do you want milk with the coffee?",
      true },
    { "el queso", "the cheese", "Este queso viene de Asturias.", "This cheese comes from Asturias.",
      false },
    { "la cebolla", "the onion", "Corta la cebolla en trozos pequeños.",
      "Cut the onion into small pieces.", true },
    { "el ajo", "the garlic", "La sopa lleva mucho ajo.", "The soup has a lot of garlic in it.",
      false },
    { "la zanahoria", "the carrot", "Los niños comen una zanahoria.", "The children eat a carrot.",
      true },
    { "el pescado", "the fish", "El pescado está fresco hoy.", "The fish is fresh today.", false },
    { "la carne", "the meat", "No como carne los viernes.", "I don't eat meat on Fridays.", true },
    { "el pollo", "the chicken", "Hay pollo asado para cenar.",
      "There is roast chicken for dinner.", false },
    { "la naranja", "the orange", "Me gusta el zumo de naranja.", "I like orange juice.", true },
    { "el limón", "the lemon", "Añade un poco de limón.", "Add a little lemon.", false },
    { "la fresa", "the strawberry", "Las fresas están maduras.", "The strawberries are ripe.",
      true },
    { "el arroz", "the rice", "El arroz necesita veinte minutos.", "The rice needs twenty minutes.",
      false },
    { "la patata", "the potato", "¿Pelo las patatas?", "Shall I peel the potatoes?", true },
    { "el huevo", "the egg", "Quiero un huevo frito.", "I would like a fried egg.", false },
    { "la mantequilla", "the butter", "Pásame la mantequilla, por favor.",
      "Pass me the butter, please.", true },
    { "el azúcar", "the sugar", "Sin azúcar, gracias.", "No sugar, thank you.", false },
    { "la sal", "the salt", "Falta sal en la ensalada.", "The salad needs salt.", true },
    { "el aceite", "the oil", "Usamos aceite de oliva.", "We use olive oil.", false },
    { "la pimienta", "the pepper", "Un poco de pimienta negra.", "A little black pepper.", true },
    { "el tomate", "the tomato", "El tomate es de la huerta.", "The tomato is from the garden.",
      false },
    { "la lechuga", "the lettuce", "Lava bien la lechuga.", "Wash the lettuce well.", true },
    { "el melocotón", "the peach", "¡Qué melocotón tan jugoso!", "What a juicy peach!", false },
    { "la uva", "the grape", "Comemos doce uvas en Nochevieja.",
      "We eat twelve grapes on New Year's Eve.", true },
    { "el plátano", "the banana", "El plátano es de Canarias.", "The banana is from the Canaries.",
      false },
    { "la sopa", "the soup", "La sopa está demasiado caliente.", "The soup is too hot.", true },
    { "el jamón", "the ham", "Un bocadillo de jamón, por favor.", "A ham sandwich, please.",
      false },
    { "la galleta", "the biscuit", "¿Me das una galleta?", "Will you give me a biscuit?", true },
    { "el pastel", "the cake", "El pastel es para su cumpleaños.", "The cake is for her birthday.",
      false },
    { "la cereza", "the cherry", "Las cerezas son caras este año.",
      "Cherries are expensive this year.", true },
    { "el champiñón", "the mushroom", "Añadimos champiñones a la salsa.",
      "We add mushrooms to the sauce.", false },
    { "la piña", "the pineapple", "La piña está en la nevera.", "The pineapple is in the fridge.",
      true },
    { "el vino", "the wine", "Una copa de vino tinto.", "A glass of red wine.", false },
    { "la cerveza", "the beer", "Dos cervezas bien frías.", "Two very cold beers.", true },
    { "el agua", "the water", "¿Tiene agua sin gas?", "Do you have still water?", true },
    { "la miel", "the honey", "Tomo el té con miel.", "I take my tea with honey.", true },
    { "el yogur", "the yoghurt", "Un yogur natural, sin azúcar.", "A plain yoghurt, no sugar.",
      false },
    { "la harina", "the flour", "Necesitamos medio kilo de harina.",
      "We need half a kilo of flour.", true },
    { "el cordero", "the lamb", "El cordero se asa despacio.", "The lamb is roasted slowly.",
      false },
};

// The least any scan has to do: read the whole file into memory in one go and, for an
// encrypted table, decrypt its record area in one pass.
void readWholeFile(const QString &path, std::vector<char> &buffer, bool decrypt,
                   const std::optional<dbf::DatabaseKey> &key);

// The fastest of `rounds` runs of `work`, in milliseconds.
template<typename Work> double bestMs(int rounds, Work work)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

template<typename Work> double onceMs(Work work)
{
    return bestMs(1, work);
}

QString twoDecimals(double value);
QString oneDecimal(double value);

// A value of /proc/self/status in kB ("VmRSS", "VmHWM").
qint64 statusKb(const char *name);
// Sets the peak resident size back to the present one.
void resetPeak();

} // namespace bench
