-- The careers database's statements (see plans.sql), against SYSCA.DLL.
SET PLANONLY ON;
SET ECHO ON;
Select CARR_ID, CARR_NOMBRE, CARR_AREA From CARRERAS Order by CARR_NOMBRE COLLATE UNICODE, CARR_ID;
Select ZON_ID, ZON_CORTO from CARR_ZONAS order by ZON_ID;
