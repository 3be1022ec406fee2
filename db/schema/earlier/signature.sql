-- What a database's schema holds, one line per table (its columns in their
-- order), column, view, sequence, index, constraint, trigger, function and
-- type of the schema public, each with a digest of its definition as the
-- server writes it back. The history's own table, owners and grants are left
-- out (who owns a database changed with the program, and the report role's
-- grants are given again at each update). Two databases of the same lines
-- hold the same schema, whatever order their objects were made in.
-- It runs in databases the program does not own yet, where another role may
-- have put operators and functions into public that match these arguments
-- better than the catalogue's own: every operator, function and type is
-- qualified, so only the catalogue's are called.
SELECT 'table ' OPERATOR(pg_catalog.||) c.relname OPERATOR(pg_catalog.||) ' ' OPERATOR(pg_catalog.||)
       pg_catalog.left(pg_catalog.md5(pg_catalog.convert_to(coalesce((
         SELECT pg_catalog.string_agg(a.attname OPERATOR(pg_catalog.||) ' ' OPERATOR(pg_catalog.||)
                                      pg_catalog.format_type(a.atttypid, a.atttypmod) OPERATOR(pg_catalog.||)
                                      CASE WHEN a.attnotnull THEN ' not null' ELSE '' END OPERATOR(pg_catalog.||)
                                      coalesce(' default ' OPERATOR(pg_catalog.||) pg_catalog.pg_get_expr(d.adbin, d.adrelid), ''),
                                      ', ' ORDER BY a.attnum)
         FROM pg_catalog.pg_attribute a
           LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid OPERATOR(pg_catalog.=) a.attrelid AND d.adnum OPERATOR(pg_catalog.=) a.attnum
         WHERE a.attrelid OPERATOR(pg_catalog.=) c.oid AND a.attnum OPERATOR(pg_catalog.>) 0 AND NOT a.attisdropped), ''), 'UTF8')), 12)
FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace
WHERE n.nspname OPERATOR(pg_catalog.=) 'public' AND c.relkind OPERATOR(pg_catalog.=) ANY ('{r,p,f}'::pg_catalog."char"[])
  AND c.relname OPERATOR(pg_catalog.<>) 'schemahistory'
UNION ALL
SELECT 'column ' OPERATOR(pg_catalog.||) c.relname OPERATOR(pg_catalog.||) '.' OPERATOR(pg_catalog.||) a.attname
       OPERATOR(pg_catalog.||) ' ' OPERATOR(pg_catalog.||)
       pg_catalog.left(pg_catalog.md5(pg_catalog.convert_to(
         pg_catalog.format_type(a.atttypid, a.atttypmod) OPERATOR(pg_catalog.||)
         CASE WHEN a.attnotnull THEN ' not null' ELSE '' END OPERATOR(pg_catalog.||)
         coalesce(' default ' OPERATOR(pg_catalog.||) pg_catalog.pg_get_expr(d.adbin, d.adrelid), ''), 'UTF8')), 12)
FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace
  JOIN pg_catalog.pg_attribute a ON a.attrelid OPERATOR(pg_catalog.=) c.oid
  LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid OPERATOR(pg_catalog.=) a.attrelid AND d.adnum OPERATOR(pg_catalog.=) a.attnum
WHERE n.nspname OPERATOR(pg_catalog.=) 'public' AND c.relkind OPERATOR(pg_catalog.=) ANY ('{r,p,f}'::pg_catalog."char"[])
  AND c.relname OPERATOR(pg_catalog.<>) 'schemahistory' AND a.attnum OPERATOR(pg_catalog.>) 0 AND NOT a.attisdropped
UNION ALL
SELECT 'view ' OPERATOR(pg_catalog.||) c.relname OPERATOR(pg_catalog.||) ' ' OPERATOR(pg_catalog.||)
       pg_catalog.left(pg_catalog.md5(pg_catalog.convert_to(pg_catalog.pg_get_viewdef(c.oid), 'UTF8')), 12)
FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace
WHERE n.nspname OPERATOR(pg_catalog.=) 'public' AND c.relkind OPERATOR(pg_catalog.=) ANY ('{v,m}'::pg_catalog."char"[])
UNION ALL
SELECT 'sequence ' OPERATOR(pg_catalog.||) c.relname
FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace
WHERE n.nspname OPERATOR(pg_catalog.=) 'public' AND c.relkind OPERATOR(pg_catalog.=) 'S'
UNION ALL
SELECT 'index ' OPERATOR(pg_catalog.||) c.relname OPERATOR(pg_catalog.||) ' ' OPERATOR(pg_catalog.||)
       pg_catalog.left(pg_catalog.md5(pg_catalog.convert_to(pg_catalog.pg_get_indexdef(c.oid), 'UTF8')), 12)
FROM pg_catalog.pg_index i JOIN pg_catalog.pg_class c ON c.oid OPERATOR(pg_catalog.=) i.indexrelid
  JOIN pg_catalog.pg_class t ON t.oid OPERATOR(pg_catalog.=) i.indrelid
  JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace
WHERE n.nspname OPERATOR(pg_catalog.=) 'public' AND t.relname OPERATOR(pg_catalog.<>) 'schemahistory'
UNION ALL
SELECT 'constraint ' OPERATOR(pg_catalog.||) t.relname OPERATOR(pg_catalog.||) '.' OPERATOR(pg_catalog.||) k.conname
       OPERATOR(pg_catalog.||) ' ' OPERATOR(pg_catalog.||)
       pg_catalog.left(pg_catalog.md5(pg_catalog.convert_to(pg_catalog.pg_get_constraintdef(k.oid), 'UTF8')), 12)
FROM pg_catalog.pg_constraint k JOIN pg_catalog.pg_class t ON t.oid OPERATOR(pg_catalog.=) k.conrelid
  JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) t.relnamespace
WHERE n.nspname OPERATOR(pg_catalog.=) 'public' AND t.relname OPERATOR(pg_catalog.<>) 'schemahistory'
UNION ALL
SELECT 'trigger ' OPERATOR(pg_catalog.||) t.relname OPERATOR(pg_catalog.||) '.' OPERATOR(pg_catalog.||) g.tgname
       OPERATOR(pg_catalog.||) ' ' OPERATOR(pg_catalog.||)
       pg_catalog.left(pg_catalog.md5(pg_catalog.convert_to(pg_catalog.pg_get_triggerdef(g.oid), 'UTF8')), 12)
FROM pg_catalog.pg_trigger g JOIN pg_catalog.pg_class t ON t.oid OPERATOR(pg_catalog.=) g.tgrelid
  JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) t.relnamespace
WHERE n.nspname OPERATOR(pg_catalog.=) 'public' AND NOT g.tgisinternal
UNION ALL
SELECT 'function ' OPERATOR(pg_catalog.||) p.proname OPERATOR(pg_catalog.||) '(' OPERATOR(pg_catalog.||)
       pg_catalog.pg_get_function_identity_arguments(p.oid) OPERATOR(pg_catalog.||) ') ' OPERATOR(pg_catalog.||)
       pg_catalog.left(pg_catalog.md5(pg_catalog.convert_to(pg_catalog.pg_get_functiondef(p.oid), 'UTF8')), 12)
FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) p.pronamespace
WHERE n.nspname OPERATOR(pg_catalog.=) 'public' AND p.prokind OPERATOR(pg_catalog.=) ANY ('{f,p}'::pg_catalog."char"[])
UNION ALL
SELECT 'type ' OPERATOR(pg_catalog.||) t.typname
FROM pg_catalog.pg_type t JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) t.typnamespace
WHERE n.nspname OPERATOR(pg_catalog.=) 'public' AND t.typtype OPERATOR(pg_catalog.=) ANY ('{d,e,r}'::pg_catalog."char"[])
