/*
 * Holds the wording of the help as HTML, one page per memo number. HelpViewer asks for numbers 1
 * to 11 once, while it is being built, and puts each text in its own read-only page, so a text is
 * not looked up again when the student turns a page. The cases stand in reading order, not in
 * numeric order: a topic's first page is followed by the pages its arrows lead to.
 */
#include "HelpViewer.h"

#include <QStringList>

namespace help {

QString pageText(int memo)
{
    // Inside a case the quoted pieces are joined with nothing between them, so a piece that ends
    // in the middle of a sentence needs its trailing space, or two words would run together.
    switch (memo) {
    // First page of the general instructions; the next arrow leads to page 7. This is also the
    // page the viewer opens on after a reset.
    case 1:
        return QStringLiteral(
            "<p>OSKA está organizado en menús que se usan con el ratón o con el teclado. En el menú principal y en "
            "cada sección, "
            "el botón <b>Salir</b> de la parte superior termina el programa.</p>"
            "<p>El menú principal te ofrece cuatro secciones:</p>"
            "<p><b>Instrucciones:</b> cómo usar el programa.</p>"
            "<p><b>Carreras:</b> la oferta y la demanda de las carreras de la universidad: cuántos lugares "
            "ofrece cada una y cuántos aspirantes los solicitaron.</p>");
    // Second and last page of the general instructions, which continues the list of four sections
    // begun on page 1. The keys named here, such as M and Esc, are described again on pages 8 and
    // 9, so a change of keys touches all three.
    case 7:
        return QStringLiteral(
            "<p><b>Exámenes:</b> la parte principal del programa. Puedes presentar exámenes generales, "
            "semejantes en carácter y contenido al examen de admisión de la universidad, o exámenes de cada "
            "una de las materias que lo componen.</p>"
            "<p><b>Calificaciones:</b> los resultados que has obtenido, por materia o en el examen "
            "general, y cómo vas en cada tema.</p>"
            "<p><b>Con el teclado:</b> Tab y Mayús+Tab pasan de un botón a otro (el elegido lleva un marco); "
            "Enter o Espacio lo pulsan. En un examen, A, B, C y D contestan, las flechas derecha e izquierda "
            "cambian de pregunta, M la marca para después y Esc cierra el texto de referencia. Un lector de "
            "pantalla anuncia cada pregunta, la opción elegida y los avisos de tiempo.</p>"
            "<p><b>Tamaño del texto</b>, en el menú principal, agranda el programa al 125 % o al 150 %; "
            "se guarda para ti.</p>");
    // First of the three pages on subject exams: 2, then 8, then 10. The promise that a closed
    // exam can be continued is what unfinished_exam::offer carries out after a login.
    case 2:
        return QStringLiteral(
            "<p>Para presentar un examen por materia, elige <b>Exámenes</b> y después la materia.</p>"
            "<p>Aparecerán la primera pregunta y sus opciones (a, b, c y d). A la derecha, la hoja de "
            "respuestas muestra el total de preguntas de la materia: 25.</p>"
            "<p>Junto al reloj verás cuántas llevas contestadas, por ejemplo «12/25 contestadas».</p>"
            "<p>Tus respuestas se guardan en cuanto las das: si el programa se cierra a mitad de un examen, la "
            "próxima vez que entres te ofrecerá continuarlo con el tiempo que te quedaba.</p>");
    // Middle page on subject exams, the one with both arrows showing. Its text has a near twin in
    // page 9, for the general exam.
    case 8:
        return QStringLiteral(
            "<p>Para contestar, haz clic en la opción o presiona su letra en el teclado. Para cambiar de "
            "pregunta, usa las flechas derecha e izquierda del teclado o haz clic en el número de la "
            "pregunta. Puedes contestar en el orden que quieras y cambiar tus respuestas.</p>"
            "<p>Con <b>Marcar para después (M)</b> o la tecla M marcas una pregunta para volver a ella: su "
            "casilla lleva un banderín.</p>"
            "<p>Algunas preguntas tienen un texto o una imagen de referencia, que aparece en lugar de la hoja "
            "de respuestas. Mientras está abierto, las flechas esperan. Ciérralo con el botón <b>Ver la hoja "
            "de respuestas</b>, la tecla Esc o un clic sobre él.</p>");
    // Last page on subject exams. The minimum of 10 answers belongs to the subject exam alone;
    // page 11 gives 25 for the general exam.
    case 10:
        return QStringLiteral(
            "<p>El reloj de la parte superior muestra el tiempo que te queda. Te avisa cuando quedan 5 minutos "
            "y cuando queda 1; en los últimos 30 segundos cambia de color y suena. Si el tiempo se acaba, el "
            "examen se califica solo.</p>"
            "<p>Con <b>Calificar</b> verás cuáles te faltan y cuáles marcaste; un clic en su número te lleva a "
            "ella, y <b>Calificar ahora</b> termina el examen. Para obtener tu calificación debes contestar al "
            "menos 10 preguntas.</p>"
            "<p>Puedes presentar todos los exámenes por materia que quieras: siempre serán diferentes.</p>");
    // Single page without arrows. It names the Repaso button as SubjectResultScreen captions it,
    // so renaming that button means changing this text too.
    case 3:
        return QStringLiteral(
            "<p>Al terminar, con <b>Calificar</b> verás tus aciertos, tus errores, las preguntas que dejaste "
            "sin contestar y tu calificación.</p>"
            "<p>El botón <b>Repaso</b> te presenta otra vez las preguntas que contestaste mal y las que no "
            "contestaste, para que las respondas de nuevo: la casilla se marca en verde con ✓ si aciertas y en "
            "rojo con ✗ si no. <b>Ver solución</b> muestra la respuesta correcta y su explicación. El repaso no "
            "se califica y, una vez elegida, una respuesta ya no se puede cambiar.</p>"
            "<p>Tu calificación queda guardada para que después la compares.</p>");
    // First of the three pages on the general exam: 4, then 9, then 11. The total follows from the
    // blocks: four subjects of 25 questions make 100.
    case 4:
        return QStringLiteral(
            "<p>El examen general funciona igual que el examen por materia, pero reúne las cuatro materias "
            "del examen de admisión.</p>"
            "<p>La hoja de respuestas muestra el total de preguntas del examen: 100, en cuatro bloques de 25, "
            "uno por materia.</p>");
    // Middle page on the general exam. It repeats the way of answering from page 8, so that a
    // student who opens only this topic still finds it.
    case 9:
        return QStringLiteral(
            "<p>Contesta haciendo clic en la opción o presionando su letra en el teclado, y cambia de "
            "pregunta con las flechas derecha e izquierda o con el número de la pregunta en la hoja de "
            "respuestas. Puedes contestar en el orden que quieras y cambiar tus respuestas, y marcar con la "
            "tecla M las que quieras revisar.</p>"
            "<p>Las preguntas con un texto de referencia lo muestran en lugar de la hoja de respuestas, con el "
            "número de la pregunta encima; las flechas esperan hasta que lo cierres con el botón <b>Ver la hoja "
            "de respuestas</b>, la tecla Esc o un clic sobre él.</p>");
    // Last page on the general exam. The clock warnings, at 5 minutes, 1 minute and 30 seconds,
    // are the same as on page 10 and should be changed together with it.
    case 11:
        return QStringLiteral(
            "<p>El examen general dura dos horas. El reloj te avisa cuando quedan 5 minutos y cuando queda 1; "
            "en los últimos 30 segundos cambia de color y suena.</p>"
            "<p>Con <b>Calificar</b> verás cuáles te faltan y cuáles marcaste antes de terminar. Para obtener "
            "tu calificación debes contestar al menos 25 preguntas.</p>"
            "<p>Puedes presentar todos los exámenes generales que quieras: siempre serán diferentes.</p>");
    // Single page without arrows.
    case 5:
        return QStringLiteral(
            "<p>Al terminar el examen general verás tus aciertos, tus errores, las preguntas que dejaste sin "
            "contestar y tu calificación, en total y desglosados por materia.</p>"
            "<p>Tu calificación queda guardada.</p>"
            "<p>El botón <b>MENÚ</b> te regresa a la lista de exámenes para que presentes otro.</p>");
    // Single page without arrows. That a practice stays out of the history is also said by the
    // practice note on the subject result screen, so the two texts have to keep agreeing.
    case 6:
        return QStringLiteral(
            "<p>Elige una materia o el examen general para ver tu historial de calificaciones. Podrás verlo "
            "solo cuando te hayas evaluado al menos dos veces. Una gráfica lo compara con la calificación "
            "promedio de los aceptados el año anterior en la zona y la carrera que elijas; <b>Regresar</b> te "
            "lleva al menú de calificaciones.</p>"
            "<p><b>Mis temas: aciertos y práctica</b> muestra tus aciertos en cada tema y tus temas más "
            "débiles. <b>Practicar mis temas débiles</b> te da 25 preguntas de ellos, que no cuentan en tu "
            "historial.</p>");
    // A number outside 1 to 11 gives an empty text, which would appear as a blank page and not as
    // an error.
    default:
        return {};
    }
}

}
