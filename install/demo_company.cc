/*
 * Fills a newly installed company from constant tables of groups, items and suppliers.
 * InstallDemoCompany takes the options, installs, has FillDemoCompany write the tables and passes
 * the contents it returns on to the purchase history. Item numbers, references, stock, dates and
 * earlier costs are computed from an item's place in its table, with no random source, so the same
 * working period gives the same item fields. Items, groups and the option lists refer to each
 * other by number and have to be changed together.
 */
#include "install/demo_company.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "common/item_code.h"
#include "common/records/item_accumulators.h"
#include "install/demo_history.h"
#include "platform/cp437.h"

namespace compras {
namespace {

// type and group together are the key by which FillDemoCompany finds the group of an item. The
// selections are copied to its items ahead of their own, and the first three characters of
// reference_prefix open their references.
struct DemoGroup {
  int type;
  int group;
  std::string_view title;
  std::string_view reference_prefix;
  std::vector<int> selections;  // of every item of the group
};

// One row of the item table; code, stock and dates are absent because they are derived from the
// row's place. A row of seven values gets VAT class 1 and special-tax class 0. Classes count from
// 1 along the rates in DemoInstallOptions: VAT class 3 is the 0 percent of {16, 8, 0}, special-tax
// class 5 the 9 percent for pesticides.
struct DemoItem {
  int type;
  int group;
  std::string_view name;
  std::string_view unit;
  std::string_view analysis_unit;  // empty: the purchase unit
  double factor;
  double price;
  char vat_class = '1';
  char special_tax_class = '0';
  std::vector<int> selections = {};  // besides the group's
};

// Selections 1 to 20 (items can carry 1 to 18).
constexpr int kHighTurnover = 1, kLowTurnover = 2, kImported = 3, kDomestic = 4, kSeasonal = 5, kEconomy = 6,
              kPremium = 7, kRoughWork = 9, kFinishing = 10, kSafety = 11, kGarden = 12, kPlumbing = 13,
              kElectrical = 14, kConsumables = 15, kPackaging = 16, kPromotion = 17, kDiscontinued = 18;

// Built on the first call and kept for the rest of the program, so callers may hold pointers into
// it, as FillDemoCompany does. Group numbers must stay within the dimensions of
// DemoInstallOptions: the highest used are 6, 4 and 4 against 10, 5 and 5.
const std::vector<DemoGroup>& Groups() {
  static const std::vector<DemoGroup> groups = {
      {1, 1, "TORNILLERIA Y FIJACION"_cp, "TOR", {kHighTurnover, kDomestic, kRoughWork}},
      {1, 2, "HERRAMIENTA MANUAL"_cp, "HMA", {kDomestic}},
      {1, 3, "HERRAMIENTA ELECTRICA"_cp, "HEL", {kImported, kPremium}},
      {1, 4, "MATERIAL ELECTRICO"_cp, "ELE", {kElectrical, kHighTurnover}},
      {1, 5, "PLOMERIA"_cp, "PLO", {kPlumbing}},
      {1, 6, "SEGURIDAD INDUSTRIAL"_cp, "SEG", {kSafety, kConsumables}},
      {2, 1, "PINTURAS"_cp, "PIN", {kFinishing}},
      {2, 2, "SOLVENTES"_cp, "SOL", {kConsumables}},
      {2, 3, "ADHESIVOS Y SELLADORES"_cp, "ADH", {kFinishing}},
      {2, 4, "ACCESORIOS PARA PINTAR"_cp, "ACP", {kFinishing, kConsumables}},
      {3, 1, "PAPELERIA Y OFICINA"_cp, "PAP", {kConsumables}},
      {3, 2, "LIMPIEZA"_cp, "LIM", {kConsumables, kHighTurnover}},
      {3, 3, "CAFETERIA"_cp, "CAF", {kConsumables}},
      {3, 4, "SERVICIOS"_cp, "SER", {}},
  };
  return groups;
}

// Order matters here. Rows stand by type and group so that the contents come out in code order,
// and a row's place drives its number, reference, stock and dates. A row inserted in the middle
// renumbers the rest of its group and changes the derived values of the rows after it.
const std::vector<DemoItem>& Items() {
  static const std::vector<DemoItem> items = {
      // 1-01 Tornillería y fijación
      {1, 1, "TORNILLO HEXAGONAL 1/4 X 1\""_cp, "CAJA", "PZA", 100, 185.00},
      {1, 1, "TORNILLO HEXAGONAL 3/8 X 2\""_cp, "CAJA", "PZA", 50, 312.50},
      {1, 1, "TUERCA HEXAGONAL 1/4\""_cp, "CAJA", "PZA", 100, 96.40},
      {1, 1, "RONDANA PLANA 1/4\""_cp, "CAJA", "PZA", 100, 58.90},
      {1, 1, "PIJA PARA MADERA 8 X 1\""_cp, "CAJA", "PZA", 100, 74.00, '1', '0', {kEconomy}},
      {1, 1, "TAQUETE PLASTICO 1/4\""_cp, "CAJA", "PZA", 100, 42.50, '1', '0', {kEconomy}},
      {1, 1, "ANCLA EXPANSIVA 3/8\" X 3\""_cp, "CAJA", "PZA", 25, 410.00},
      {1, 1, "CLAVO ESTANDAR 2 1/2\""_cp, "KG", "", 1, 38.70},
      {1, 1, "CLAVO PARA CONCRETO 2\""_cp, "KG", "", 1, 64.20},
      {1, 1, "REMACHE POP 1/8\" X 1/2\""_cp, "CAJA", "PZA", 1000, 268.00, '1', '0', {kImported}},
      {1, 1, "ESPARRAGO ROSCADO 3/8\" X 1 M"_cp, "PZA", "", 1, 49.80},
      {1, 1, "ALAMBRE RECOCIDO CALIBRE 18"_cp, "KG", "", 1, 41.30},
      // 1-02 Herramienta manual
      {1, 2, "MARTILLO UÑA 16 OZ MANGO FIBRA"_cp, "PZA", "", 1, 189.00},
      {1, 2, "DESARMADOR PLANO 1/4\" X 6\""_cp, "PZA", "", 1, 54.00},
      {1, 2, "DESARMADOR DE CRUZ 1/4\" X 6\""_cp, "PZA", "", 1, 54.00},
      {1, 2, "PINZA DE CHOFER 8\""_cp, "PZA", "", 1, 132.50},
      {1, 2, "PINZA PARA ELECTRICISTA 8\""_cp, "PZA", "", 1, 168.00, '1', '0', {kElectrical}},
      {1, 2, "LLAVE STILLSON 14\""_cp, "PZA", "", 1, 345.00, '1', '0', {kPlumbing}},
      {1, 2, "LLAVE AJUSTABLE 10\""_cp, "PZA", "", 1, 221.00},
      {1, 2, "FLEXOMETRO 5 M CINTA 19 MM"_cp, "PZA", "", 1, 89.90, '1', '0', {kHighTurnover}},
      {1, 2, "NIVEL DE ALUMINIO 24\""_cp, "PZA", "", 1, 214.00},
      {1, 2, "SEGUETA BIMETALICA 12\""_cp, "CAJA", "PZA", 10, 265.00},
      {1, 2, "ARCO PARA SEGUETA 12\""_cp, "PZA", "", 1, 118.00},
      {1, 2, "CUTTER PROFESIONAL 18 MM"_cp, "PZA", "", 1, 46.50, '1', '0', {kEconomy}},
      {1, 2, "JUEGO DE LLAVES ALLEN 9 PIEZAS"_cp, "JGO", "", 1, 98.00, '1', '0', {kImported}},
      {1, 2, "ESPATULA DE ACERO 4\""_cp, "PZA", "", 1, 39.00, '1', '0', {kFinishing}},
      // 1-03 Herramienta eléctrica
      {1, 3, "TALADRO PERCUTOR 1/2\" 650 W"_cp, "PZA", "", 1, 1249.00},
      {1, 3, "ESMERILADORA ANGULAR 4 1/2\" 750 W"_cp, "PZA", "", 1, 985.00},
      {1, 3, "SIERRA CIRCULAR 7 1/4\" 1400 W"_cp, "PZA", "", 1, 1890.00},
      {1, 3, "ROTOMARTILLO SDS PLUS 800 W"_cp, "PZA", "", 1, 2750.00},
      {1, 3, "LIJADORA ORBITAL 1/4 DE HOJA"_cp, "PZA", "", 1, 869.00},
      {1, 3, "BROCA PARA CONCRETO 1/4\""_cp, "PZA", "", 1, 32.00, '1', '0', {kHighTurnover}},
      {1, 3, "BROCA PARA METAL 1/8\" ALTA VELOCIDAD"_cp, "PZA", "", 1, 18.50},
      {1, 3, "DISCO DE CORTE PARA METAL 4 1/2\""_cp, "CAJA", "PZA", 25, 437.50, '1', '0', {kHighTurnover}},
      {1, 3, "DISCO DE DIAMANTE 4 1/2\" SEGMENTADO"_cp, "PZA", "", 1, 149.00},
      {1, 3, "EXTENSION USO RUDO 10 M"_cp, "PZA", "", 1, 279.00, '1', '0', {kElectrical}},
      // 1-04 Material eléctrico
      {1, 4, "CABLE THW CALIBRE 12 ROLLO 100 M"_cp, "ROLL", "M", 100, 1380.00},
      {1, 4, "CABLE THW CALIBRE 10 ROLLO 100 M"_cp, "ROLL", "M", 100, 2145.00},
      {1, 4, "CONTACTO DUPLEX POLARIZADO"_cp, "PZA", "", 1, 34.50},
      {1, 4, "APAGADOR SENCILLO"_cp, "PZA", "", 1, 29.00},
      {1, 4, "CENTRO DE CARGA 2 POLOS"_cp, "PZA", "", 1, 312.00},
      {1, 4, "INTERRUPTOR TERMOMAGNETICO 1 POLO 20 A"_cp, "PZA", "", 1, 118.00},
      {1, 4, "FOCO LED 9 W LUZ DE DIA"_cp, "CAJA", "PZA", 10, 289.00, '1', '0', {kPromotion}},
      {1, 4, "LAMPARA LED DE SOBREPONER 18 W"_cp, "PZA", "", 1, 215.00},
      {1, 4, "CINTA DE AISLAR 19 MM X 18 M"_cp, "PZA", "", 1, 16.80, '1', '0', {kConsumables}},
      {1, 4, "TUBO CONDUIT PVC LIGERO 1/2\" X 3 M"_cp, "PZA", "", 1, 23.40},
      {1, 4, "CAJA CHALUPA PVC 2 X 4"_cp, "PZA", "", 1, 6.90},
      {1, 4, "CLAVIJA USO RUDO 15 A"_cp, "PZA", "", 1, 38.00},
      // 1-05 Plomería
      {1, 5, "TUBO PVC HIDRAULICO 1/2\" X 6 M"_cp, "PZA", "", 1, 87.00},
      {1, 5, "CODO PVC 90 GRADOS 1/2\""_cp, "BOLS", "PZA", 50, 145.00},
      {1, 5, "TEE PVC HIDRAULICA 1/2\""_cp, "BOLS", "PZA", 50, 162.50},
      {1, 5, "LLAVE DE PASO 1/2\" ROSCABLE"_cp, "PZA", "", 1, 98.00},
      {1, 5, "CINTA TEFLON 3/4\" X 10 M"_cp, "PZA", "", 1, 9.50, '1', '0', {kHighTurnover}},
      {1, 5, "MANGUERA FLEXIBLE 1/2\" X 40 CM"_cp, "PZA", "", 1, 54.00},
      {1, 5, "CESPOL PARA LAVABO CON CONTRA"_cp, "PZA", "", 1, 76.00},
      {1, 5, "PEGAMENTO PARA PVC 250 ML"_cp, "PZA", "", 1, 68.00},
      {1, 5, "TUBO DE COBRE TIPO M 1/2\" X 6 M"_cp, "PZA", "", 1, 690.00, '1', '0', {kImported}},
      {1, 5, "VALVULA DE ESFERA 3/4\" LATON"_cp, "PZA", "", 1, 189.00},
      // 1-06 Seguridad industrial
      {1, 6, "CASCO DE SEGURIDAD BLANCO MATRACA"_cp, "PZA", "", 1, 89.00},
      {1, 6, "LENTES DE SEGURIDAD CLAROS"_cp, "PZA", "", 1, 32.00},
      {1, 6, "GUANTE DE CARNAZA CORTO"_cp, "PAR", "", 1, 45.00, '1', '0', {kHighTurnover}},
      {1, 6, "CHALECO REFLEJANTE NARANJA"_cp, "PZA", "", 1, 68.00},
      {1, 6, "TAPON AUDITIVO DE ESPUMA"_cp, "CAJA", "PAR", 100, 395.00},
      {1, 6, "BOTA DE SEGURIDAD CON CASQUILLO"_cp, "PAR", "", 1, 745.00, '1', '0', {kPremium}},
      {1, 6, "CUBREBOCAS N95"_cp, "CAJA", "PZA", 20, 380.00, '1', '0', {kSeasonal}},
      // 2-01 Pinturas
      {2, 1, "PINTURA VINILICA BLANCA 19 L"_cp, "CUB", "L", 19, 1689.00, '1', '0', {kHighTurnover}},
      {2, 1, "PINTURA VINILICA BLANCA 4 L"_cp, "GAL", "L", 4, 419.00},
      {2, 1, "PINTURA ESMALTE NEGRO BRILLANTE 1 L"_cp, "LT", "", 1, 178.00},
      {2, 1, "PINTURA ESMALTE ROJO OXIDO 4 L"_cp, "GAL", "L", 4, 612.00},
      {2, 1, "PRIMER ANTICORROSIVO GRIS 4 L"_cp, "GAL", "L", 4, 548.00},
      {2, 1, "IMPERMEABILIZANTE ACRILICO 5 AÑOS 19 L"_cp, "CUB", "L", 19, 1395.00, '1', '0', {kSeasonal}},
      {2, 1, "SELLADOR VINILICO 19 L"_cp, "CUB", "L", 19, 845.00},
      {2, 1, "BARNIZ MARINO TRANSPARENTE 1 L"_cp, "LT", "", 1, 236.00, '1', '0', {kPremium}},
      {2, 1, "PINTURA DE TRAFICO AMARILLA 19 L"_cp, "CUB", "L", 19, 2210.00},
      // 2-02 Solventes
      {2, 2, "THINNER ESTANDAR 20 L"_cp, "CUB", "L", 20, 655.00},
      {2, 2, "AGUARRAS 1 L"_cp, "LT", "", 1, 58.00},
      {2, 2, "ALCOHOL ISOPROPILICO 1 L"_cp, "LT", "", 1, 96.00},
      {2, 2, "ACETONA 1 L"_cp, "LT", "", 1, 84.00},
      {2, 2, "GASOLINA BLANCA 4 L"_cp, "GAL", "L", 4, 210.00, '1', '0', {kDiscontinued}},
      // 2-03 Adhesivos y selladores
      {2, 3, "SILICON TRANSPARENTE 280 ML"_cp, "PZA", "", 1, 62.00},
      {2, 3, "PEGAMENTO DE CONTACTO 1 L"_cp, "LT", "", 1, 164.00},
      {2, 3, "ADHESIVO BLANCO PARA MADERA 1 KG"_cp, "KG", "", 1, 71.00},
      {2, 3, "CEMENTO PLASTICO 1 KG"_cp, "KG", "", 1, 88.00, '1', '0', {kRoughWork}},
      {2, 3, "ESPUMA DE POLIURETANO 750 ML"_cp, "PZA", "", 1, 139.00, '1', '0', {kImported}},
      {2, 3, "RESINA EPOXICA 2 COMPONENTES 500 G"_cp, "PZA", "", 1, 198.00},
      // 2-04 Accesorios para pintar
      {2, 4, "BROCHA DE CERDA NATURAL 2\""_cp, "PZA", "", 1, 28.00},
      {2, 4, "BROCHA DE CERDA NATURAL 4\""_cp, "PZA", "", 1, 52.00},
      {2, 4, "RODILLO DE FELPA 9\""_cp, "PZA", "", 1, 74.00},
      {2, 4, "CHAROLA PARA RODILLO 9\""_cp, "PZA", "", 1, 39.00},
      {2, 4, "LIJA DE AGUA GRANO 120"_cp, "PAQ", "PLIE", 50, 312.00},
      {2, 4, "EXTENSION PARA RODILLO 3 M"_cp, "PZA", "", 1, 126.00},
      {2, 4, "CINTA MASKING 1\" X 50 M"_cp, "PZA", "", 1, 31.50, '1', '0', {kHighTurnover}},
      // 3-01 Papelería y oficina
      {3, 1, "PAPEL BOND CARTA 75 G 500 HOJAS"_cp, "CAJA", "PAQ", 10, 985.00, '1', '0', {kHighTurnover}},
      {3, 1, "PAPEL BOND OFICIO 75 G 500 HOJAS"_cp, "PAQ", "", 1, 119.00},
      {3, 1, "BOLIGRAFO PUNTO MEDIANO AZUL"_cp, "CAJA", "PZA", 12, 54.00},
      {3, 1, "LAPIZ DEL NUMERO 2"_cp, "CAJA", "PZA", 12, 42.00},
      {3, 1, "FOLDER TAMAÑO CARTA MANILA"_cp, "CAJA", "PZA", 100, 189.00},
      {3, 1, "CARPETA DE 3 ARILLOS 1\""_cp, "PZA", "", 1, 46.00},
      {3, 1, "ENGRAPADORA DE ESCRITORIO"_cp, "PZA", "", 1, 128.00},
      {3, 1, "GRAPAS ESTANDAR CAJA 5000"_cp, "CAJA", "", 1, 24.00},
      {3, 1, "CLIP NUMERO 1 CAJA 100"_cp, "CAJA", "", 1, 12.50},
      {3, 1, "CUADERNO PROFESIONAL 100 HOJAS"_cp, "PZA", "", 1, 38.00, '1', '0', {kSeasonal}},
      {3, 1, "TONER LASER NEGRO ALTO RENDIMIENTO"_cp, "PZA", "", 1, 1450.00, '1', '0', {kImported}},
      {3, 1, "ETIQUETAS ADHESIVAS CARTA 30 POR HOJA"_cp, "PAQ", "", 1, 165.00},
      // 3-02 Limpieza
      {3, 2, "DETERGENTE EN POLVO 10 KG"_cp, "BULT", "KG", 10, 389.00},
      {3, 2, "CLORO 4 L"_cp, "GAL", "L", 4, 52.00},
      {3, 2, "DESENGRASANTE INDUSTRIAL 20 L"_cp, "CUB", "L", 20, 598.00},
      {3, 2, "JABON LIQUIDO PARA MANOS 4 L"_cp, "GAL", "L", 4, 139.00},
      {3, 2, "PAPEL HIGIENICO JUMBO 6 ROLLOS"_cp, "CAJA", "ROLL", 6, 455.00},
      {3, 2, "TOALLA INTERDOBLADA PARA MANOS"_cp, "CAJA", "", 1, 512.00},
      {3, 2, "BOLSA PARA BASURA NEGRA 90 X 120"_cp, "KG", "", 1, 58.00, '1', '0', {kPackaging}},
      {3, 2, "ESCOBA DE PLASTICO ABANICO"_cp, "PZA", "", 1, 64.00},
      {3, 2, "TRAPEADOR DE ALGODON 500 G"_cp, "PZA", "", 1, 72.00},
      {3, 2, "INSECTICIDA EN AEROSOL 400 ML"_cp, "PZA", "", 1, 89.00, '1', '5', {kGarden}},
      {3, 2, "AROMATIZANTE LIQUIDO 4 L"_cp, "GAL", "L", 4, 118.00},
      // 3-03 Cafetería
      {3, 3, "CAFE SOLUBLE 200 G"_cp, "FCO", "", 1, 142.00, '3'},
      {3, 3, "AZUCAR ESTANDAR 2 KG"_cp, "BOLS", "KG", 2, 64.00, '3'},
      {3, 3, "SUSTITUTO DE CREMA PARA CAFE 1 KG"_cp, "BOTE", "", 1, 118.00, '3'},
      {3, 3, "GALLETAS SURTIDAS 1 KG"_cp, "CAJA", "", 1, 98.00, '3', '1'},
      {3, 3, "AGUA PURIFICADA GARRAFON 20 L"_cp, "GARR", "", 1, 45.00, '3', '0', {kHighTurnover}},
      {3, 3, "VASO TERMICO 8 OZ"_cp, "PAQ", "PZA", 50, 67.00, '1', '0', {kPackaging}},
      {3, 3, "BEBIDA ENERGETIZANTE 473 ML"_cp, "CAJA", "LATA", 24, 624.00, '1', '4', {kPromotion}},
      {3, 3, "TE DE MANZANILLA CAJA 25 SOBRES"_cp, "CAJA", "", 1, 36.00, '3'},
      {3, 3, "SERVILLETA DE PAPEL PAQUETE 500"_cp, "PAQ", "", 1, 49.00},
      // 3-04 Servicios
      {3, 4, "FLETE LOCAL"_cp, "SERV", "", 1, 850.00},
      {3, 4, "MANIOBRA DE CARGA Y DESCARGA"_cp, "SERV", "", 1, 400.00},
      {3, 4, "RENTA DE ANDAMIO POR DIA"_cp, "DIA", "", 1, 180.00, '1', '0', {kLowTurnover}},
  };
  return items;
}

// Suppliers are added in this order, one AddSupplier call for each name. The 30 names stay well
// inside the supplier_capacity of 300.
const std::vector<std::string_view>& SupplierNames() {
  static const std::vector<std::string_view> names = {
      "TORNILLOS Y TUERCAS DEL NORTE"_cp,  "FERRETERA DEL BAJIO SA DE CV"_cp,
      "DISTRIBUIDORA INDUSTRIAL GARZA"_cp, "ABASTECEDORA ELECTRICA DE MEX"_cp,
      "PINTURAS Y RECUBRIMIENTOS LUNA"_cp, "HERRAMIENTAS PROFESIONALES SA"_cp,
      "PLOMERIA Y CONEXIONES ROJAS"_cp,    "PAPELERIA LA ESTRELLA"_cp,
      "PRODUCTOS DE LIMPIEZA ALFA"_cp,     "COMERCIALIZADORA MUÑOZ HNOS"_cp,
      "GRUPO FERRETERO DE OCCIDENTE"_cp,   "SEGURIDAD INDUSTRIAL DEL GOLFO"_cp,
      "MATERIALES CONSTRUCTORA ARANDA"_cp, "QUIMICOS Y SOLVENTES DEL VALLE"_cp,
      "CAFE Y ABARROTES EL PORTAL"_cp,     "TRANSPORTES Y FLETES RAMIREZ"_cp,
      "IMPORTADORA TOOLS DEL PACIFICO"_cp, "ELECTRO SUMINISTROS HERNANDEZ"_cp,
      "ADHESIVOS Y SELLADORES TORRES"_cp,  "OFICINA TOTAL DE MEXICO"_cp,
      "DISTRIBUIDORA DE PAPEL OLIMPO"_cp,  "SERVICIOS INTEGRALES MENDOZA"_cp,
      "CONEXIONES HIDRAULICAS CASTRO"_cp,  "ACEROS Y PERFILES DE MONTERREY"_cp,
      "CERRAJERIA Y HERRAJES SALAS"_cp,    "COMERCIAL GUADALUPE DEL CENTRO"_cp,
      "PROVEEDORA INDUSTRIAL DE LEON"_cp,  "ILUMINACION Y ENERGIA SOLAR"_cp,
      "JARDIN Y HOGAR SANTA FE"_cp,        "EMPAQUES Y EMBALAJES DEL SUR"_cp,
  };
  return names;
}

// "aammdd" `months` months before `date`, on day `day` (1 to 28, so every
// month has it).
std::string MonthsBefore(const std::string& date, int months, int day) {
  int year = (date[0] - '0') * 10 + (date[1] - '0');
  int month = (date[2] - '0') * 10 + (date[3] - '0') - months;
  // Borrows a year at a time until the month is valid: 4 months before 2401 gives month -3, then 9
  // with year 23. Adding 99 modulo 100 subtracts one without going negative, so year 00 goes back
  // to 99. Months above 12 are not corrected, so `months` must not be negative.
  while (month < 1) {
    month += 12;
    year = (year + 99) % 100;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%02d%02d%02d", year % 100, month % 100, day % 100);
  return text;
}

// Prices with centavos, in the manner of a price list.
double PreviousCost(double price, std::size_t i) {
  const double factor = 0.90 + 0.01 * static_cast<double>(i % 8);  // 90% to 97%
  // Rounds to whole centavos by adding a half and truncating, which suits positive prices: 96.40
  // at i = 2 gives 88.688, then 8869 centavos, then 88.69.
  return static_cast<double>(static_cast<long long>(price * factor * 100 + 0.5)) / 100;
}

}  // namespace

InstallOptions DemoInstallOptions(std::string system_password) {
  InstallOptions o;
  o.company_name = "COMERCIAL DEMO, S.A. DE C.V.";
  o.system_password = std::move(system_password);
  o.company_chars = "DEM";
  o.data_drive = 'F';
  o.dims.groups = {0, 10, 5, 5};
  // Index 0 is a filler, since item types count from 1. FillDemoCompany numbers items from 2 and
  // the longest group has 14, so the highest number it gives is 15, well below the 100 set here
  // for each type.
  o.dims.items = {0, 100, 100, 100};
  o.supplier_capacity = 300;
  o.document_capacity = 2000;
  o.vat_rates = {16, 8, 0};
  o.exchange_rate = 17.25;
  o.build_code = "00";
  o.foot_text = "GRACIAS POR SU SERVICIO";
  o.capture_options = "00010";  // option 4: subcategory 1 unless the user splits the amount
  o.currency_name = "PESOS";
  o.gte = "DEMO";
  o.category_names = {"MATERIALES", "HERRAMIENTAS", "MANTENIMIENTO", "OFICINA", "SERVICIOS"};
  // The number beside each name is the place of its category in category_names, counted from 1:
  // FLETES with 5 falls under SERVICIOS. Reordering the categories means renumbering here.
  o.subcategories = {{
      {"FERRETERIA", 1},
      {"MAT. ELECTRICO", 1},
      {"HERRAM. MANUAL", 2},
      {"HERRAM. ELECTR.", 2},
      {"PINTURA", 3},
      {"LIMPIEZA", 3},
      {"PAPELERIA", 4},
      {"CAFETERIA", 4},
      {"FLETES", 5},
      {"OTROS GASTOS", 5},
  }};
  // The order must match the selection constants above, whose values are places in this list
  // counted from 1: kDiscontinued is 18, DESCONTINUADO. Place 8 has no constant, and the last two
  // lie beyond the 18 an item can carry.
  o.selection_names = {"ALTA ROTACION",  "BAJA ROTACION", "IMPORTADOS",   "NACIONALES",     "TEMPORADA",
                       "LINEA ECONOMICA", "LINEA PREMIUM", "CONSIGNACION", "OBRA NEGRA",     "ACABADOS",
                       "SEGURIDAD",       "JARDINERIA",    "PLOMERIA",     "ELECTRICIDAD",   "CONSUMIBLES",
                       "EMPAQUE",         "PROMOCION",     "DESCONTINUADO", "VARIOS",        "SIN CLASIFICAR"};
  o.warehouse_names = {"ALMACEN GENERAL", "SUCURSAL NORTE", "SUCURSAL SUR"};
  // Special taxes (percent): high-calorie food, wine and beer, spirits,
  // energy drinks, pesticides.
  o.special_tax_rates = {8, 26.5, 53, 25, 9, 0, 0, 0, 0};
  return o;
}

// Writes titles, then items, then suppliers, and notes each in the returned contents as it goes,
// which is what the history is built from. There is no rollback here: an exception leaves this
// function with the earlier records already handed to `company`.
DemoContents FillDemoCompany(CompanyFiles& company) {
  DemoContents contents;
  const std::string period = company.Company().working_period.str();
  // The period holds year and month, so two digits for a day complete the "aammdd" form. Which day
  // makes no difference, since MonthsBefore reads the year and month and puts in a day of its own.
  const std::string today = period + "15";

  for (const DemoGroup& g : Groups()) {
    company.PutGroupTitle(g.type, g.group, g.title);
    contents.group_titles.push_back(ItemCode{g.type, g.group, 1}.str());
  }

  // The counter of a type and group is at index type * 100 + group, so 2-03 uses 203. The 400
  // places cover types up to 3 and groups up to 99; a type 4 would need a larger vector.
  std::vector<int> next_number(100 * 4, 2);  // by type and group: 0002 is the first item
  std::size_t i = 0;
  for (const DemoItem& d : Items()) {
    // The pointer is used below without a test, so each item row needs a row in Groups() with the
    // same type and group.
    const DemoGroup* group = nullptr;
    for (const DemoGroup& g : Groups()) {
      if (g.type == d.type && g.group == d.group) group = &g;
    }
    // A reference, so that number++ below advances the counter in the vector and not a copy. Each
    // group counts on its own: its first item gets 2, its second 3.
    int& number = next_number[static_cast<std::size_t>(d.type * 100 + d.group)];
    ItemFields item;
    item.code = ItemCode{d.type, d.group, number++}.str();
    item.name = std::string(d.name);
    item.purchase_unit = std::string(d.unit);
    item.analysis_unit = std::string(d.analysis_unit);
    item.factor = d.factor;
    item.price = d.price;
    item.vat_class = d.vat_class;
    item.special_tax_class = d.special_tax_class;
    item.selections = group->selections;
    // Added after the group's own with no check for repeats, so a row should list just what its
    // group lacks. The pop rivets, for example, end with 1, 4, 9 and 3.
    for (int s : d.selections) item.selections.push_back(s);
    char reference[16];
    // The number runs over the whole table in steps of 7, not by group: the first item is
    // TOR-0100, the first hand tool, at i = 12, HMA-0184. The precision in %.3s stops the read
    // after three characters, needed because a string_view does not promise a terminating zero.
    std::snprintf(reference, sizeof reference, "%.3s-%04zu", group->reference_prefix.data(), 100 + i * 7);
    item.reference = reference;
    // Services are recognised by their unit, so a new service row must use SERV or DIA to be
    // marked as untracked.
    const bool service = d.unit == "SERV" || d.unit == "DIA";
    if (service) {
      // Services are bought, never kept in stock.
      item.opening_stock.fill(kUntrackedOpeningStock);
    } else {
      // Gives 10 to 99 units. 37 shares no factor with 90, so 90 consecutive values of i give
      // different amounts. At i = 1 the stocks are 47, 23 and 15: the casts drop the fractions of
      // 23.5 and 15.67 to keep whole units.
      const double base = static_cast<double>(10 + (i * 37) % 90);
      item.opening_stock[0] = base;
      item.opening_stock[1] = static_cast<double>(static_cast<int>(base / 2));
      item.opening_stock[2] = static_cast<double>(static_cast<int>(base / 3));
    }
    // Bought last month or the one before; the cost before that a little
    // lower. Every tenth item has never been bought.
    if (i % 10 != 9) {
      // Days stay within the 1 to 28 that MonthsBefore requires, and the earlier purchase, four to
      // six months back, always precedes the last one. For i = 3 in period 2403 the last purchase
      // is 240104, the one before 231116, and its cost 54.78 against the price of 58.90.
      item.last_purchase_date = MonthsBefore(today, 1 + static_cast<int>(i % 2), 1 + static_cast<int>(i % 28));
      item.previous_cost = PreviousCost(d.price, i);
      item.previous_cost_date = MonthsBefore(today, 4 + static_cast<int>(i % 3), 1 + static_cast<int>((i * 5) % 28));
    }
    company.PutItem(item);
    contents.items.push_back(item);
    // Advances for services and unbought items too, so that i stays the row's place in the table.
    ++i;
  }

  for (std::string_view name : SupplierNames()) {
    // The number comes from AddSupplier and not from the loop; number and name are pushed together
    // so that equal indexes mean the same supplier.
    contents.supplier_numbers.push_back(company.AddSupplier(name));
    contents.supplier_names.emplace_back(name);
  }
  return contents;
}

// The installation must exist before CompanyFiles is opened on it. FillDemoCompany runs as an
// argument of AddDemoHistory, so titles, items and suppliers are written before the history
// starts.
Installation InstallDemoCompany(const std::filesystem::path& dir, std::string system_password,
                                const Settings& settings) {
  InstallOptions options = DemoInstallOptions(std::move(system_password));
  // Set up before anything is installed, and before the options are moved from on the next line,
  // as it needs their drive. Being declared ahead of `company`, it is destroyed after it, also
  // when an exception ends the function early.
  InstallationUndo undo(dir, settings, options.data_drive);
  Installation installation = InstallCompany(dir, std::move(options), settings);
  CompanyFiles company(dir, settings);
  AddDemoHistory(dir, FillDemoCompany(company), settings);
  // Reached only when installation, filling and history have all returned normally; an exception
  // from any of them skips it.
  undo.Keep();
  return installation;
}

}  // namespace compras
