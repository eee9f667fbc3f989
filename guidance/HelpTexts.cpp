#include "HelpViewer.h"

#include <QStringList>

namespace help {

QString pageText(int memo)
{
    switch (memo) {
    case 1:
        return QStringLiteral(
            "<p>OSKA está organizado en menús que se usan con el ratón o con el teclado. En el menú principal y en "
            "cada sección, "
            "el botón <b>Salir</b> de la parte superior termina el programa.</p>"
            "<p>El menú principal te ofrece cuatro secciones:</p>"
            "<p><b>Instrucciones:</b> cómo usar el programa.</p>"
            "<p><b>Carreras:</b> la oferta y la demanda de las carreras de la universidad: cuántos lugares "
            "ofrece cada una y cuántos aspirantes los solicitaron.</p>");
    case 7:
        return QStringLiteral(
            "<p><b>Exámenes:</b> la parte principal del programa. Puedes presentar exámenes generales, "
            "semejantes en carácter y contenido al examen de admisión de la universidad, o exámenes de cada "
            "una de las materias que lo componen.</p>"
            "<p><b>Calificaciones:</b> los resultados que has obtenido, por materia o en el examen "
            "general.</p>"
            "<p><b>Con el teclado:</b> Tab y Mayús+Tab pasan de un botón a otro (el elegido lleva un marco); "
            "Enter o Espacio lo pulsan. En un examen, A, B, C y D contestan, las flechas derecha e izquierda "
            "cambian de pregunta, M la marca para después y Esc cierra el texto de referencia. Un lector de "
            "pantalla anuncia cada pregunta, la opción elegida y los avisos de tiempo.</p>"
            "<p><b>Tamaño del texto</b>, en el menú principal, agranda el programa al 125 % o al 150 %; "
            "se guarda para ti.</p>");
    case 2:
        return QStringLiteral(
            "<p>Para presentar un examen por materia, elige <b>Exámenes</b> y después la materia.</p>"
            "<p>Aparecerán la primera pregunta y sus opciones (a, b, c y d). A la derecha, la hoja de "
            "respuestas muestra el total de preguntas de la materia: 25.</p>");
    case 8:
        return QStringLiteral(
            "<p>Para contestar, haz clic en la opción o presiona su letra en el teclado. Para cambiar de "
            "pregunta, usa las flechas derecha e izquierda del teclado o haz clic en el número de la "
            "pregunta. Puedes contestar en el orden que quieras y cambiar tus respuestas.</p>"
            "<p>Algunas preguntas tienen un texto o una imagen de referencia, que aparece en lugar de la hoja "
            "de respuestas. Para ocultarlo usa el botón <b>Ver la hoja de respuestas</b>, que está debajo de "
            "él, la tecla Esc o haz clic sobre él.</p>");
    case 10:
        return QStringLiteral(
            "<p>Cada examen tiene un tiempo máximo, que muestra el reloj de la parte superior. Unos segundos "
            "antes de que se acabe el tiempo, el reloj cambia de color y suena.</p>"
            "<p>Para obtener tu<br>calificación debes contestar al menos 10 preguntas.</p>"
            "<p>Puedes presentar todos los exámenes por materia que quieras: siempre serán diferentes.</p>");
    case 3:
        return QStringLiteral(
            "<p>Al terminar, el botón <b>Calificar</b> muestra tus aciertos, tus errores, las preguntas que "
            "dejaste sin contestar y tu calificación.</p>"
            "<p>El botón <b>Repaso</b> te presenta otra vez las preguntas que contestaste mal y las que no "
            "contestaste, para que las respondas de nuevo: en la hoja de respuestas, la casilla de la pregunta "
            "se marca en verde con ✓ si tu respuesta es correcta y en rojo con ✗ si no lo es. El repaso no se "
            "califica y, una vez elegida, una respuesta ya no se puede cambiar.</p>"
            "<p>Tu calificación queda guardada para que después la compares.</p>");
    case 4:
        return QStringLiteral(
            "<p>El examen general funciona igual que el examen por materia, pero reúne las cuatro materias "
            "del examen de admisión.</p>"
            "<p>La hoja de respuestas muestra el total de preguntas del examen: 100.</p>");
    case 9:
        return QStringLiteral(
            "<p>Contesta haciendo clic en la opción o presionando su letra en el teclado, y cambia de "
            "pregunta con las flechas derecha e izquierda o con el número de la pregunta en la hoja de "
            "respuestas. Puedes contestar en el orden que quieras y cambiar tus respuestas.</p>"
            "<p>Las preguntas con un texto de referencia lo muestran en lugar de la hoja de respuestas; "
            "ocúltalo con el botón <b>Ver la hoja de respuestas</b>, que está debajo de él, la tecla Esc o un "
            "clic sobre él.</p>");
    case 11:
        return QStringLiteral(
            "<p>El examen general dura dos horas. Unos segundos antes de que se acabe el tiempo, el reloj de "
            "la parte superior cambia de color y suena.</p>"
            "<p>Para obtener tu<br>calificación debes contestar al menos 25 preguntas.</p>"
            "<p>Puedes presentar todos los exámenes generales que quieras: siempre serán diferentes.</p>");
    case 5:
        return QStringLiteral(
            "<p>Al terminar el examen general verás tus aciertos, tus errores, las preguntas que dejaste sin "
            "contestar y tu calificación, en total y desglosados por materia.</p>"
            "<p>Tu calificación queda guardada.</p>"
            "<p>El botón <b>MENÚ</b> te regresa a la lista de exámenes para que presentes otro.</p>");
    case 6:
        return QStringLiteral(
            "<p>Elige una materia o el examen general para ver tu historial de calificaciones. Podrás verlo "
            "solo<br>cuando te hayas evaluado al menos dos veces.</p>"
            "<p>Una gráfica muestra tus calificaciones, que puedes comparar con la calificación promedio con "
            "la que fueron aceptados los aspirantes el año anterior: elige una zona y una carrera.</p>"
            "<p>El botón <b>Regresar</b>, abajo a la derecha, te regresa al menú de calificaciones.</p>");
    default:
        return {};
    }
}

}
