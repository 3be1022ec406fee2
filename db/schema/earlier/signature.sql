-- What a database's schema holds, one line per table (its columns), view,
-- sequence, index, constraint, trigger, function and type of the schema
-- public, each with a digest of its definition as the server writes it
-- back. The history's own table, owners and grants are left out (who owns
-- a database changed with the program, and the report role's grants are
-- given again at each update). Two databases of the same lines hold the
-- same schema, whatever order their objects were made in.
SELECT 'table ' || c.relname || ' ' || left(md5(convert_to(coalesce((
         SELECT string_agg(a.attname || ' ' || format_type(a.atttypid, a.atttypmod) ||
                           CASE WHEN a.attnotnull THEN ' not null' ELSE '' END ||
                           coalesce(' default ' || pg_get_expr(d.adbin, d.adrelid), ''), ', ' ORDER BY a.attnum)
         FROM pg_attribute a LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
         WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped), ''), 'UTF8')), 12)
FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p', 'f') AND c.relname <> 'schemahistory'
UNION ALL
SELECT 'view ' || c.relname || ' ' || left(md5(convert_to(pg_get_viewdef(c.oid), 'UTF8')), 12)
FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
WHERE n.nspname = 'public' AND c.relkind IN ('v', 'm')
UNION ALL
SELECT 'sequence ' || c.relname
FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
WHERE n.nspname = 'public' AND c.relkind = 'S'
UNION ALL
SELECT 'index ' || c.relname || ' ' || left(md5(convert_to(pg_get_indexdef(c.oid), 'UTF8')), 12)
FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid JOIN pg_class t ON t.oid = i.indrelid
JOIN pg_namespace n ON n.oid = c.relnamespace
WHERE n.nspname = 'public' AND t.relname <> 'schemahistory'
UNION ALL
SELECT 'constraint ' || t.relname || '.' || k.conname || ' ' ||
       left(md5(convert_to(pg_get_constraintdef(k.oid), 'UTF8')), 12)
FROM pg_constraint k JOIN pg_class t ON t.oid = k.conrelid JOIN pg_namespace n ON n.oid = t.relnamespace
WHERE n.nspname = 'public' AND t.relname <> 'schemahistory'
UNION ALL
SELECT 'trigger ' || t.relname || '.' || g.tgname || ' ' || left(md5(convert_to(pg_get_triggerdef(g.oid), 'UTF8')), 12)
FROM pg_trigger g JOIN pg_class t ON t.oid = g.tgrelid JOIN pg_namespace n ON n.oid = t.relnamespace
WHERE n.nspname = 'public' AND NOT g.tgisinternal
UNION ALL
SELECT 'function ' || p.proname || '(' || pg_get_function_identity_arguments(p.oid) || ') ' ||
       left(md5(convert_to(pg_get_functiondef(p.oid), 'UTF8')), 12)
FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
WHERE n.nspname = 'public' AND p.prokind IN ('f', 'p')
UNION ALL
SELECT 'type ' || t.typname
FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace
WHERE n.nspname = 'public' AND t.typtype IN ('d', 'e', 'r')
